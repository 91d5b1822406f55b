/*
 * Paints the program's icon in code and hands it out as a QIcon holding seven pixmap sizes. Each
 * size is drawn afresh from the same vector shapes, not scaled from one bitmap, so edges stay
 * sharp. The first call does the painting and later calls return the cached icon; pixmaps need a
 * running QGuiApplication, so that call must come after it is created.
 */
#include "program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zelmor::ui {

namespace {

// Paints the icon on a 64 x 64 grid scaled to `size` pixels.
QPixmap paintIcon(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.25, so the 56 x 48 body covers 14 x 12 pixels.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);

    p.setBrush(QColor(0x1f, 0x2a, 0x30));
    p.drawRoundedRect(QRectF(4, 8, 56, 48), 6, 6);
    p.setBrush(QColor(0xe8, 0xee, 0xf0));
    for (int x : {9, 21, 33, 45}) {
        p.drawRoundedRect(QRectF(x, 12, 6, 5), 1, 1);
        p.drawRoundedRect(QRectF(x, 47, 6, 5), 1, 1);
    }
    p.setBrush(QColor(0x00, 0x80, 0x80));
    p.drawRoundedRect(QRectF(8, 21, 48, 22), 2, 2);
    QPainterPath play;
    play.moveTo(27, 24);
    play.lineTo(41, 32);
    play.lineTo(27, 40);
    play.closeSubpath();
    p.fillPath(play, Qt::white);
    return pixmap;
}

}  // namespace

QIcon programIcon() {
    static const QIcon icon = [] {
        QIcon built;
        for (int size : {16, 24, 32, 48, 64, 128, 256}) built.addPixmap(paintIcon(size));
        return built;
    }();
    return icon;
}

}  // namespace zelmor::ui
