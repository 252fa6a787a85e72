#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QLineEdit;
class QWidget;

// The shell's pictures, drawn in code: the login and lock pictures, the
// tiled background of the main window and the symbols on its buttons.
namespace artwork {

enum class Symbol { Cart, Return, Ledger, Search, Box, Tag, Truck, Chart, People, Gear, Money, Skin, Note, Help, Exit, Switch };

QPixmap loginPicture(const QSize& size);
QPixmap lockPicture(const QSize& size);
// The "bg" tile.
QPixmap backgroundTile();
// A button face symbol on a rounded tile of the given colour.
QIcon symbolIcon(Symbol symbol, const QColor& colour, int size = 64);
// A password box of the login, lock and password change: it masks with "*"
// whatever the style would draw instead.
QLineEdit* passwordBox(QWidget* parent, const char* name);

}  // namespace artwork
