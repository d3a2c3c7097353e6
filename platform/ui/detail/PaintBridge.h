// Internal: how paint events reach device contexts, and the drawing objects
// in Qt terms, for the window and control code of this layer. Only .cpp files
// of platform/ui include it.
//
// A widget's paint event wraps its WM_ERASEBKGND / WM_PAINT calls in a
// PaintScope:
//
//     QPainter painter(widget);
//     PaintScope scope(widget, &painter, event->rect(), erase);
//     auto dc = MakePaintDC(&painter, widget);   // WM_ERASEBKGND's WPARAM
//     ... WM_ERASEBKGND, WM_PAINT ...
//
// While the scope lives, CPaintDC, CClientDC and CWindowDC made for that
// widget's window draw through the painter. A CClientDC made outside a paint
// event draws into a transparent layer; when the context is destroyed the
// widget is asked to repaint, and the scope of that paint draws the layer
// over what WM_PAINT drew (then drops it), so the drawing shows until the
// window paints itself again, as on the device.
#pragma once

#include "Dc.h"
#include "Gdi.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>

class QPainter;
class QWidget;

namespace vl::ui::detail {

class PaintScope {
public:
    PaintScope(QWidget* widget, QPainter* painter, const QRect& updateRect, bool erase);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    QWidget* Widget() const { return widget_; }
    QPainter* Painter() const { return painter_; }
    const QRect& UpdateRect() const { return update_; }
    bool Erase() const { return erase_; }

private:
    QWidget* widget_;
    QPainter* painter_;
    QRect update_;
    bool erase_;
};

// The innermost scope painting widget now, else nullptr.
const PaintScope* ActivePaintScope(const QWidget* widget);
inline QPainter* ActivePainter(const QWidget* widget)
{
    const PaintScope* s = ActivePaintScope(widget);
    return s ? s->Painter() : nullptr;
}

// A device context drawing through painter, in the painter's coordinates (a
// widget's client coordinates in its paint event). For WM_ERASEBKGND,
// WM_CTLCOLOR* and owner drawing: its handle (GetSafeHdc) is what
// DRAWITEMSTRUCT::hDC and the messages' WPARAM carry. widget (optional) is
// the window drawn on, for GetClipBox and reading pixels back.
std::unique_ptr<CDC> MakePaintDC(QPainter* painter, QWidget* widget = nullptr);

// CWnd::GetDC / GetWindowDC / ReleaseDC: a client context of the widget on
// the heap; ReleaseWindowDC hands what it drew outside painting to the
// widget and deletes it.
CDC* AcquireWindowDC(QWidget* widget);
void ReleaseWindowDC(CDC* dc);

// Drawing objects in Qt terms; defaults when the handle is dead or null.
QFont QFontOf(HFONT font);                      // null: the default GUI font
QColor QColorOf(COLORREF colour);
QBrush QBrushOf(HBRUSH brush);                  // null: Qt::NoBrush
// COLORREF of a solid, hatched or system-colour brush; fallback otherwise.
COLORREF ColourOfBrush(HBRUSH brush, COLORREF fallback);
QImage QImageOf(HBITMAP bitmap);                // null image for a dead handle
QImage QImageOfIcon(HICON icon);
// One image of a list with its transparency; null image when out of range.
QImage QImageOfListImage(HIMAGELIST list, int index);
QSize ImageListImageSize(HIMAGELIST list);

// The stock DEFAULT_GUI_FONT handle (controls start with it).
HFONT DefaultGuiFont();

} // namespace vl::ui::detail
