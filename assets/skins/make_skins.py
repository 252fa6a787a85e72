#!/usr/bin/env python3
"""Writes the shipped skins (Qt style sheets) into ../files/skinfiles/.

One file per name the skin form offers. Each skin is one palette poured
into the same sheet: a few hand-picked palettes, the rest made from a base
colour, a text colour and an accent. The arrows of drop-downs and spin
boxes are small pictures in the text colour, named relative to the program
folder (url(skinfiles/...)). Run again after changing a palette or the
sheet and commit the generated files.
"""
import pathlib
import struct
import zlib

KEYS = ("window", "panel", "text", "accent", "button", "hover", "input", "border")

# name: (window, panel, text, accent, button, button hover, input, border)
PALETTES = {
    "iMaginary": ("#f3f6fb", "#e4ebf5", "#1d2b3a", "#2f6db5", "#ffffff", "#dbe8f8", "#ffffff", "#a9bcd6"),
    "Black": ("#2b2b2b", "#353535", "#e8e8e8", "#4c8bd6", "#404040", "#505a66", "#1f1f1f", "#5a5a5a"),
    "Blue": ("#dfe9f7", "#c8d9f0", "#10233d", "#1f5fbf", "#f4f8fe", "#cfe0fa", "#ffffff", "#8eaad3"),
    "Caramel": ("#f5ecdf", "#ead9c0", "#3b2a17", "#a8642a", "#fbf5ec", "#f0dcc0", "#fffaf3", "#c9a77f"),
    "Coffee": ("#ece3d9", "#d9c8b6", "#2e2218", "#7a4e2d", "#f6efe7", "#e3d0bb", "#fffaf5", "#b39a80"),
    "DarkRoom": ("#3a3d42", "#44484e", "#e6e6e6", "#f0a030", "#4d5259", "#5b6169", "#2f3236", "#62676f"),
    "Lilian": ("#f7eef5", "#ecdbe8", "#3a2035", "#a04a8c", "#fdf7fb", "#f0d8ea", "#ffffff", "#c8a2bd"),
    "Office2013White": ("#ffffff", "#f3f3f3", "#262626", "#2b79d0", "#ffffff", "#e5f1fb", "#ffffff", "#c6c6c6"),
    "Seven": ("#eaf1f8", "#d6e4f2", "#1b2a3a", "#3a7cc4", "#f8fbfe", "#d8e8f8", "#ffffff", "#9fb6cf"),
    "Summer2008": ("#f4f7e6", "#e5ecc7", "#2d3314", "#6f8f1e", "#fbfdf2", "#e6efc6", "#ffffff", "#b5c47e"),
}

# name: (window, text, accent); dark or light follows from the window colour.
DERIVED = {
    "Blueprint": ("#e9f0f8", "#14304f", "#2a5da8"),
    "DarkSide": ("#2e3138", "#e4e6ea", "#5a8fd8"),
    "DevExpressDarkStyle": ("#333333", "#f0f0f0", "#f78a09"),
    "DevExpressStyle": ("#f5f5f5", "#202020", "#5a7bbf"),
    "Foggy": ("#eef0f2", "#2b3340", "#6f8aa6"),
    "GlassOceans": ("#e3f1f6", "#0f3240", "#1b8ab0"),
    "HighContrast": ("#000000", "#ffffff", "#ffff00"),
    "LiquidSky": ("#e6f3fb", "#123048", "#2f8fd6"),
    "LondonLiquidSky": ("#e8eef4", "#1c2a38", "#3d6f9e"),
    "McSkin": ("#ececec", "#222222", "#6a9ad9"),
    "Metropolis": ("#ffffff", "#222222", "#0072c6"),
    "MetropolisDark": ("#1f1f1f", "#eeeeee", "#1ba1e2"),
    "MoneyTwins": ("#e9eef5", "#1f2d3d", "#4a77b4"),
    "Office2007Black": ("#44484f", "#f0f0f0", "#f2a93b"),
    "Office2007Blue": ("#d6e4f5", "#15428b", "#3b78c9"),
    "Office2007Green": ("#e0eedb", "#1e4a1a", "#4c9a3c"),
    "Office2007Pink": ("#f6e1ea", "#5a1a38", "#c74f86"),
    "Office2007Silver": ("#e7e9ed", "#2c2f36", "#6b7a94"),
    "Office2010Black": ("#3b3b3b", "#f2f2f2", "#e3a21a"),
    "Office2010Blue": ("#cfddee", "#1e395b", "#3f6fb0"),
    "Office2010Silver": ("#e9ecef", "#333333", "#7189a6"),
    "Office2013DarkGray": ("#d4d4d4", "#262626", "#2b579a"),
    "Office2013LightGray": ("#f1f1f1", "#262626", "#2b579a"),
    "Office2016Colorful": ("#e6edf7", "#222222", "#2b579a"),
    "Office2016Dark": ("#2d2d30", "#f1f1f1", "#3f8fd8"),
    "Pumpkin": ("#fbeedd", "#4a2a0a", "#e07a10"),
    "SevenClassic": ("#f0f0f0", "#1a1a1a", "#3399ff"),
    "Sharp": ("#d9dde3", "#1d232b", "#38619e"),
    "SharpPlus": ("#dde3ea", "#18202a", "#2a6fbf"),
    "Silver": ("#e4e6e9", "#25282d", "#808a98"),
    "SpringTime": ("#eef6e4", "#24391a", "#6aa84f"),
    "Stardust": ("#e9e6f0", "#27213a", "#7560a8"),
    "TheAsphaltWorld": ("#4a4d52", "#eeeeee", "#9bbf3a"),
    "Valentine": ("#fbe7ec", "#4a1424", "#d23a5f"),
    "VisualStudio2013Blue": ("#d6dbe9", "#1e1e1e", "#007acc"),
    "VisualStudio2013Dark": ("#2d2d30", "#f1f1f1", "#007acc"),
    "VisualStudio2013Light": ("#eeeef2", "#1e1e1e", "#007acc"),
    "VS2010": ("#d6dbe9", "#1b293e", "#3b5998"),
    "Whiteprint": ("#ffffff", "#303030", "#6b6b6b"),
    "Xmas2008Blue": ("#dde8f5", "#102a4a", "#2a6ac0"),
}

# The names the skin form offers, in its order (shell/skin.cpp holds the same list).
NAMES = [
    "Black", "Blue", "Blueprint", "Caramel", "Coffee", "DarkRoom", "DarkSide", "DevExpressDarkStyle",
    "DevExpressStyle", "Foggy", "GlassOceans", "HighContrast", "iMaginary", "Lilian", "LiquidSky",
    "LondonLiquidSky", "McSkin", "Metropolis", "MetropolisDark", "MoneyTwins", "Office2007Black",
    "Office2007Blue", "Office2007Green", "Office2007Pink", "Office2007Silver", "Office2010Black",
    "Office2010Blue", "Office2010Silver", "Office2013DarkGray", "Office2013LightGray", "Office2013White",
    "Office2016Colorful", "Office2016Dark", "Pumpkin", "Seven", "SevenClassic", "Sharp", "SharpPlus",
    "Silver", "SpringTime", "Stardust", "Summer2008", "TheAsphaltWorld", "Valentine",
    "VisualStudio2013Blue", "VisualStudio2013Dark", "VisualStudio2013Light", "VS2010", "Whiteprint",
    "Xmas2008Blue",
]

SHEET = """/* {name}: skin of our own making */
QWidget {{ color: {text}; font-family: "Noto Sans CJK SC"; }}
QMainWindow, QDialog, QWidget#clientArea {{ background-color: {window}; }}
QFrame#RzPanel_Top, QFrame#RzPanel_Left, QFrame#RzPanel_Foot {{ background-color: {panel}; border: 1px solid {border}; }}
QPushButton, QToolButton {{ background-color: {button}; border: 1px solid {border}; border-radius: 4px; padding: 4px 10px; }}
QPushButton:hover, QToolButton:hover {{ background-color: {hover}; border-color: {accent}; }}
QPushButton:pressed, QToolButton:pressed, QToolButton:checked {{ background-color: {accent}; color: {ontop}; }}
QPushButton:disabled, QToolButton:disabled {{ color: {disabled}; }}
QLineEdit, QComboBox, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit {{ background-color: {input}; border: 1px solid {border}; border-radius: 3px; padding: 2px 4px; selection-background-color: {accent}; selection-color: {ontop}; }}
QLineEdit:focus, QComboBox:focus {{ border-color: {accent}; }}
QComboBox::drop-down {{ subcontrol-origin: padding; subcontrol-position: center right; width: 18px; border: none; border-left: 1px solid {border}; }}
QSpinBox::up-button, QDoubleSpinBox::up-button, QDateEdit::up-button {{ subcontrol-origin: padding; subcontrol-position: top right; width: 16px; border: none; border-left: 1px solid {border}; background-color: {button}; }}
QSpinBox::down-button, QDoubleSpinBox::down-button, QDateEdit::down-button {{ subcontrol-origin: padding; subcontrol-position: bottom right; width: 16px; border: none; border-left: 1px solid {border}; background-color: {button}; }}
QComboBox::down-arrow, QSpinBox::down-arrow, QDoubleSpinBox::down-arrow, QDateEdit::down-arrow {{ image: url(skinfiles/arrows/down-{arrow}.png); width: 9px; height: 5px; }}
QSpinBox::up-arrow, QDoubleSpinBox::up-arrow, QDateEdit::up-arrow {{ image: url(skinfiles/arrows/up-{arrow}.png); width: 9px; height: 5px; }}
QLineEdit:disabled, QComboBox:disabled {{ color: {disabled}; }}
QLineEdit[echoMode="2"] {{ lineedit-password-character: 42; }}
QTableView, QTreeView, QListView {{ background-color: {input}; alternate-background-color: {panel}; gridline-color: {border}; selection-background-color: {accent}; selection-color: {ontop}; }}
QHeaderView::section {{ background-color: {panel}; border: 1px solid {border}; padding: 3px; }}
QMenu {{ background-color: {input}; border: 1px solid {border}; }}
QMenu::item:selected {{ background-color: {accent}; color: {ontop}; }}
QMenu::item:disabled {{ color: {disabled}; }}
QTabBar::tab {{ background-color: {panel}; border: 1px solid {border}; padding: 4px 12px; }}
QTabBar::tab:selected {{ background-color: {button}; border-bottom-color: {accent}; }}
QStatusBar, QLabel#RzStatusPane_Rj, QLabel#RzStatusPane_Admin, QLabel#RzClockStatus1, QLabel#RzStatusPane_Help, QLabel#RzStatusPane_Btns {{ background-color: {panel}; }}
"""


def png(width, height, rows):
    """A small RGBA picture; rows of (r, g, b, a) tuples."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def arrow(colour, pointing_down):
    """A 9 x 5 triangle in the colour, for the drop-down and spin buttons."""
    r, g, b = rgb(colour)
    rows = [[(r, g, b, 255) if y <= x <= 8 - y else (0, 0, 0, 0) for x in range(9)] for y in range(5)]
    return png(9, 5, rows if pointing_down else rows[::-1])


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def hexcolour(values):
    return "#" + "".join(f"{max(0, min(255, round(v))):02x}" for v in values)


def mix(a, b, t):
    """a moved the fraction t towards b."""
    return hexcolour(x + (y - x) * t for x, y in zip(rgb(a), rgb(b)))


def luminance(colour):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb(colour))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def derive(window, text, accent):
    if luminance(window) < 0.2:
        panel, button, input_ = mix(window, text, 0.06), mix(window, text, 0.12), mix(window, "#000000", 0.25)
        hover, border = mix(button, accent, 0.3), mix(window, text, 0.3)
    else:
        panel, button, input_ = mix(window, text, 0.06), mix(window, "#ffffff", 0.6), "#ffffff"
        hover, border = mix(button, accent, 0.18), mix(window, text, 0.28)
    return (window, panel, text, accent, button, hover, input_, border)


def disabled_colour(text, backgrounds):
    """Greyed towards the background, but still readable on every background
    it is drawn on (contrast 3:1 at least)."""
    for t in (0.55, 0.5, 0.45, 0.4, 0.35, 0.3, 0.25, 0.2, 0.15, 0.1, 0.0):
        colour = mix(text, backgrounds[0], t)
        if all(contrast(colour, b) >= 3.0 for b in backgrounds):
            return colour
    return text


def on_top(accent):
    """Text on the accent colour: whichever of black or white reads better."""
    return "#ffffff" if contrast("#ffffff", accent) >= contrast("#000000", accent) else "#000000"


def palette(name):
    colours = PALETTES[name] if name in PALETTES else derive(*DERIVED[name])
    values = dict(zip(KEYS, colours))
    values["disabled"] = disabled_colour(values["text"], [values["button"], values["window"], values["panel"], values["input"]])
    values["ontop"] = on_top(values["accent"])
    values["arrow"] = values["text"].lstrip("#")
    return values


def main():
    assert sorted(NAMES) == sorted({*PALETTES, *DERIVED}), "every offered name needs exactly one palette"
    out = pathlib.Path(__file__).resolve().parent.parent / "files" / "skinfiles"
    out.mkdir(parents=True, exist_ok=True)
    arrows = out / "arrows"
    arrows.mkdir(exist_ok=True)
    for name in NAMES:
        values = palette(name)
        (out / f"{name}.skinres").write_text(SHEET.format(name=name, **values), encoding="utf-8")
        (arrows / f"down-{values['arrow']}.png").write_bytes(arrow(values["text"], True))
        (arrows / f"up-{values['arrow']}.png").write_bytes(arrow(values["text"], False))


if __name__ == "__main__":
    main()
