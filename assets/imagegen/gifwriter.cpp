#include "assets/imagegen/gifwriter.h"

#include "assets/imagegen/palette.h"

#include <gif_lib.h>

#include <QFile>

#include <memory>
#include <utility>
#include <vector>

namespace corvix::imagegen {
namespace {

struct ColorMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMapPtr = std::unique_ptr<ColorMapObject, ColorMapDeleter>;

// An open giflib output file.  Close() reports the result of the final
// write; the destructor closes silently when an earlier step failed.
class GifOutput {
public:
    explicit GifOutput(const QString& fileName)
        : file_(EGifOpenFileName(QFile::encodeName(fileName).constData(), false, &error_))
    {}
    GifOutput(const GifOutput&) = delete;
    GifOutput& operator=(const GifOutput&) = delete;
    ~GifOutput()
    {
        if (file_) {
            int ignored = 0;
            EGifCloseFile(file_, &ignored);
        }
    }

    GifFileType* get() const { return file_; }
    int error() const { return file_ ? file_->Error : error_; }

    bool Close()
    {
        GifFileType* file = std::exchange(file_, nullptr);
        return EGifCloseFile(file, &error_) == GIF_OK;
    }

private:
    int error_ = 0;
    GifFileType* file_;
};

int PaletteBits(int entries)
{
    int bits = 1;
    while ((1 << bits) < entries)
        ++bits;
    return bits;
}

ColorMapPtr MakeColorMap(const IndexedFrames& indexed)
{
    const int size = 1 << PaletteBits(int(indexed.colors.size()) + 1);
    std::vector<GifColorType> entries(std::size_t(size), GifColorType{255, 255, 255});
    for (int i = 0; i < indexed.colors.size(); ++i) {
        const QRgb color = indexed.colors[i];
        entries[std::size_t(i)] = {GifByteType(qRed(color)), GifByteType(qGreen(color)),
                                   GifByteType(qBlue(color))};
    }
    return ColorMapPtr(GifMakeMapObject(size, entries.data()));
}

// The application extension that makes viewers repeat the animation forever.
bool PutLoopForever(GifFileType* gif)
{
    static const char kApplication[] = "NETSCAPE2.0";
    GifByteType loop[3] = {1, 0, 0};  // sub-block 1: repeat count 0 = forever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, kApplication) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrameControl(GifFileType* gif, int transparentIndex, int delay)
{
    GraphicsControlBlock control{};
    // Each frame is complete, so clear to transparent before the next one.
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = transparentIndex;
    GifByteType bytes[4];
    const auto length = EGifGCBToExtension(&control, bytes);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), bytes) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const IndexedFrames& indexed, std::vector<std::uint8_t> pixels)
{
    if (EGifPutImageDesc(gif, 0, 0, indexed.width, indexed.height, false, nullptr) != GIF_OK)
        return false;
    for (int y = 0; y < indexed.height; ++y) {
        if (EGifPutLine(gif, pixels.data() + std::size_t(y) * std::size_t(indexed.width),
                        indexed.width) != GIF_OK)
            return false;
    }
    return true;
}

QString GifError(const QString& fileName, int code)
{
    const char* text = GifErrorString(code);
    return fileName + QStringLiteral(": ") +
           (text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code));
}

} // namespace

QString WriteGif(const QString& fileName, const GifPicture& picture)
{
    if (picture.frames.isEmpty())
        return fileName + QStringLiteral(": no frames");
    const IndexedFrames indexed = QuantizeFrames(picture.frames);
    const ColorMapPtr colorMap = MakeColorMap(indexed);
    if (!colorMap)
        return fileName + QStringLiteral(": no memory for the palette");

    GifOutput output(fileName);
    GifFileType* gif = output.get();
    if (!gif)
        return GifError(fileName, output.error());
    EGifSetGifVersion(gif, true);
    const bool animated = indexed.frames.size() > 1;
    bool ok = EGifPutScreenDesc(gif, indexed.width, indexed.height, 8, indexed.transparentIndex,
                                colorMap.get()) == GIF_OK;
    if (ok && animated)
        ok = PutLoopForever(gif);
    for (std::size_t i = 0; ok && i < indexed.frames.size(); ++i) {
        ok = PutFrameControl(gif, indexed.transparentIndex,
                             animated ? picture.delayCentiseconds : 0) &&
             PutFrame(gif, indexed, indexed.frames[i]);
    }
    if (!ok)
        return GifError(fileName, output.error());
    if (!output.Close())
        return GifError(fileName, output.error());
    return {};
}

} // namespace corvix::imagegen
