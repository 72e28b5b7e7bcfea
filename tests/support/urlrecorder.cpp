#include "tests/support/urlrecorder.h"

#include <QDesktopServices>

namespace corvix::test {

UrlRecorder::UrlRecorder(const QStringList& schemes) : schemes_(schemes)
{
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "Open");
}

UrlRecorder::~UrlRecorder()
{
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace corvix::test
