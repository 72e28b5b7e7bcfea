#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace corvix {

// The record every hint producer fills (devices, lines, extra-address marks,
// device types, actions...).  It travels as a hint string: "~Tag:value"
// lines, recognised by the hint window through its first character "~".
struct THintData {
    QString ImageFileName;
    // A picture list of the running program by its registry number
    // (RegisterHintImages); never stored.  A number that text forges can
    // only name a registered list, and the index is checked against it.
    int Images = 0; // 0: none

    int ImageIndex = -1;
    QString Address;
    QString IPAddress;
    QString Status;
    bool Error = false;
    QString Text;

    void Clear() { *this = THintData{}; }
    // The hint string; empty when nothing is set.
    QString ToText() const;
    void FromText(const QString& text);
};

// True for a non-empty string that begins with "~".
bool IsRichHint(const QString& text);

// The picture lists that hints may name (the action pictures of the main
// window...): registered by their owner, removed before they go.  Numbers
// start at 1 and are not reused.  Callable from any thread.
int RegisterHintImages(std::vector<QImage> images);
void UnregisterHintImages(int list);
// The picture, or a null image for an unknown list or an index out of range.
QImage HintImage(int list, int index);

} // namespace corvix
