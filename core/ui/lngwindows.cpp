#include "core/ui/lngwindows.h"

#include "core/strholder.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace corvix {
namespace {

std::vector<TLngWindow>& Registry()
{
    static std::vector<TLngWindow> windows;
    return windows;
}

} // namespace

void RegisterLngWindow(TLngWindow window)
{
    auto& windows = Registry();
    std::erase_if(windows, [&](const TLngWindow& w) { return w.Name == window.Name; });
    const auto at = std::upper_bound(windows.begin(), windows.end(), window.Order,
                                     [](TLngWindowOrder order, const TLngWindow& w) { return order < w.Order; });
    windows.insert(at, std::move(window));
}

const std::vector<TLngWindow>& LngWindows() { return Registry(); }

std::vector<QWidget*> ExistingWindows()
{
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow() && !w->objectName().isEmpty() && !qobject_cast<QMenu*>(w)
            && !w->objectName().startsWith(QStringLiteral("qt_")))
            windows.push_back(w);
    return windows;
}

QWidget* FindWindow(const QString& windowName)
{
    for (QWidget* w : ExistingWindows())
        if (lng::WindowName(w->objectName()).compare(windowName, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

} // namespace corvix
