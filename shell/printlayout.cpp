#include "shell/printlayout.h"

#include "core/config.h"

#include <algorithm>
#include <cmath>

namespace corvix {

namespace {

int RoundDiv(qint64 a, qint64 b) { return int(std::llround(double(a) / double(b))); }

int PagesFor(int length, int page) { return int((qint64(length) + page - 1) / page); }

int AlignOffset(int alignment, int pages, int page, int length)
{
    const int room = pages * page - length;
    switch (alignment) {
    case 1:
        return room / 2;
    case 2:
        return room;
    default:
        return 0;
    }
}

} // namespace

TPrintLayout ComputePrintLayout(QSize picture, QSize page, const TPrintSettings& settings)
{
    TPrintLayout layout;
    if (picture.isEmpty() || page.isEmpty())
        return layout;
    if (settings.FitToPage) {
        int width = page.width();
        int height = RoundDiv(qint64(picture.height()) * page.width(), picture.width());
        if (height > page.height()) {
            height = page.height();
            width = RoundDiv(qint64(picture.width()) * page.height(), picture.height());
        }
        layout.Printed = QSize(std::max(1, width), std::max(1, height));
        layout.Scale = std::min(RoundDiv(qint64(page.width()) * 100, picture.width()),
                                RoundDiv(qint64(page.height()) * 100, picture.height()));
    } else {
        const int scale = std::clamp(settings.Scale, 1, 1000);
        layout.Printed = QSize(std::max(1, int(qint64(picture.width()) * scale / 100)),
                               std::max(1, int(qint64(picture.height()) * scale / 100)));
        layout.Scale = scale;
    }
    layout.PagesAcross = PagesFor(layout.Printed.width(), page.width());
    layout.PagesDown = PagesFor(layout.Printed.height(), page.height());
    layout.Offset = QPoint(AlignOffset(settings.Horizontal, layout.PagesAcross, page.width(), layout.Printed.width()),
                           AlignOffset(settings.Vertical, layout.PagesDown, page.height(), layout.Printed.height()));
    return layout;
}

} // namespace corvix
