#include "shell/window/dialogs/linenodes.h"

#include "core/checkpoint.h"
#include "map/map.h"
#include "map/undo.h"

namespace corvix {

int AddLineNode(TMap& map, TPolyLine& line, int foundSegment, QPoint click, int foundNode)
{
    Checkpoint("PLU.ALNAddLineNode");
    const int index = line.InsertNodeAtHit(foundSegment, click, foundNode);
    OnChanged(map);
    return index;
}

bool DeleteLineNode(TMap& map, TPolyLine& line, int node)
{
    Checkpoint("PLU.DLNDeleteLineNode");
    if (node < 0 || node >= static_cast<int>(line.Nodes.size()))
        return true;
    bool kept = line.DeleteNode(node);
    if (!kept) {
        const int index = map.Lines.IndexOf(&line);
        if (index >= 0)
            map.Lines.Extract(index); // the line is freed here
        else
            kept = true;
    }
    OnChanged(map);
    return kept;
}

void SelectNextLineNode(TPolyLine& line) { line.SetActiveNode(line.ActiveNode + 1); }

} // namespace corvix
