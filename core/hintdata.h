#pragma once

#include <QString>

namespace corvix {

// The record every hint producer fills (devices, lines, extra-address marks,
// device types, actions...).  It travels as a hint string: "~Tag:value"
// lines, recognised by the hint window through its first character "~".
struct THintData {
    QString ImageFileName;
    const void* Images = nullptr; // in-process image list, never stored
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

} // namespace corvix
