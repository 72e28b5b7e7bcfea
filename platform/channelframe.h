#pragma once

#include <QByteArray>
#include <QString>

namespace corvix {

// The numbered messages another Corvix process (or a script through
// "Corvix --send") hands to the running instance.  The numbers are those of
// the window messages they replace, so every handler keeps its meaning; new
// messages (the API requests) join this list.
enum ChannelMessage : int {
    CloseRequestMessage = 1873, // another program asks the instance to exit
    RestoreMessage = 1888,      // bring the instance to the front; answered with 1
    OpenFileMessage = 1890,     // open the map whose absolute path is the text
    ApiRequestMessage = 1025,   // an API request: the parameter is the command, the text its arguments
    AddressQueryMessage = 1911, // the picture and hint of the device with the address in the text
};

// A request: the message number, one number parameter (what a window
// message carried besides the shared block) and the text of the block.
struct TChannelRequest {
    int Message = 0;
    int Param = 0;
    QString Text;
};

// The answer: the message result and the text written back into the block.
struct TChannelAnswer {
    int Result = 0;
    QString Text;
};

// Frames on the wire: a 4-byte big-endian body length, then the body.
// Request body: message and parameter as 4-byte big-endian integers, then the
// text as UTF-8.  Answer body: the result, then the text.  A body is at most
// MaxChannelBody bytes; longer frames are refused as invalid.
inline constexpr qsizetype MaxChannelBody = 256 * 1024;

// Empty when the text does not fit into a frame.
QByteArray EncodeChannelRequest(const TChannelRequest& request);
// An answer text that does not fit is cut (on a character boundary).
QByteArray EncodeChannelAnswer(const TChannelAnswer& answer);

enum class FrameStatus { Incomplete, Complete, Invalid };

// Take one frame from the front of the buffer when it is complete.
FrameStatus TakeChannelRequest(QByteArray& buffer, TChannelRequest& request);
FrameStatus TakeChannelAnswer(QByteArray& buffer, TChannelAnswer& answer);

} // namespace corvix
