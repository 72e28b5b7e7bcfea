// Parses arbitrary bytes as a settings file, writes it back and parses that
// again: the second text must equal the first one written.
#include "core/inifile.h"
#include "core/textcodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = corvix::DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    corvix::TMyIniFile ini;
    ini.LoadFromText(text);
    for (const auto& section : ini.Sections()) {
        ini.SetCurrentSection(section.get());
        for (const QString& name : section->Names) {
            (void)ini.ReadInteger(name, 0);
            (void)ini.ReadBool(name, false);
            (void)ini.ReadPoint(name, {});
            corvix::TFontSpec font;
            ini.ReadFont(name, font);
            try {
                (void)ini.ReadColor(name, 0);
            } catch (const corvix::EConvertError&) {
            }
        }
        for (const auto& sub : section->SubSections) {
            QStringList lines;
            ini.ReadStrings(sub->Name, lines);
            (void)ini.ReadText(sub->Name);
        }
    }
    const QString once = ini.SaveToText();
    corvix::TMyIniFile again;
    again.LoadFromText(once);
    if (again.SaveToText() != once)
        std::abort();
    return 0;
}
