#pragma once

#include <QPoint>

namespace corvix {

class TMap;
class TPolyLine;

// The node commands of a line found by the editor (the editor checks the
// lock and edit mode before it calls them).

// "Add Node": a node at the click point after the hit segment, else at the
// middle of the found node's segment (or of the last one); one undo step.
// Returns the new node's index.
int AddLineNode(TMap& map, TPolyLine& line, int foundSegment, QPoint click, int foundNode);
// "Delete Node": removes the node; a line left with fewer than 2 nodes is
// removed from the map and freed.  One undo step.  Returns whether the line
// is still on the map.
bool DeleteLineNode(TMap& map, TPolyLine& line, int node);
// "Select Line Node" (Tab): the next node becomes the one edited alone,
// wrapping to the first.
void SelectNextLineNode(TPolyLine& line);

} // namespace corvix
