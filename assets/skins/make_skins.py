#!/usr/bin/env python3
"""Writes the shipped skins (Qt style sheets) into ../files/skinfiles/.

Each skin is one palette poured into the same sheet; run again after
changing a palette or the sheet and commit the generated files.
"""
import pathlib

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

SHEET = """/* {name}: skin of our own making */
QWidget {{ color: {text}; font-family: "Noto Sans CJK SC"; }}
QMainWindow, QDialog {{ background-color: {window}; }}
QFrame#RzPanel_Top, QFrame#RzPanel_Left, QFrame#RzPanel_Foot {{ background-color: {panel}; border: 1px solid {border}; }}
QPushButton, QToolButton {{ background-color: {button}; border: 1px solid {border}; border-radius: 4px; padding: 4px 10px; }}
QPushButton:hover, QToolButton:hover {{ background-color: {hover}; border-color: {accent}; }}
QPushButton:pressed, QToolButton:pressed, QToolButton:checked {{ background-color: {accent}; color: {input}; }}
QPushButton:disabled, QToolButton:disabled {{ color: {border}; }}
QLineEdit, QComboBox, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit {{ background-color: {input}; border: 1px solid {border}; border-radius: 3px; padding: 2px 4px; selection-background-color: {accent}; }}
QLineEdit:focus, QComboBox:focus {{ border-color: {accent}; }}
QTableView, QTreeView, QListView {{ background-color: {input}; alternate-background-color: {panel}; gridline-color: {border}; selection-background-color: {accent}; }}
QHeaderView::section {{ background-color: {panel}; border: 1px solid {border}; padding: 3px; }}
QMenu {{ background-color: {input}; border: 1px solid {border}; }}
QMenu::item:selected {{ background-color: {accent}; color: {input}; }}
QTabBar::tab {{ background-color: {panel}; border: 1px solid {border}; padding: 4px 12px; }}
QTabBar::tab:selected {{ background-color: {button}; border-bottom-color: {accent}; }}
QStatusBar, QLabel#RzStatusPane_Rj, QLabel#RzStatusPane_Admin, QLabel#RzClockStatus1, QLabel#RzStatusPane_Help, QLabel#RzStatusPane_Btns {{ background-color: {panel}; }}
"""


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "files" / "skinfiles"
    out.mkdir(parents=True, exist_ok=True)
    keys = ("window", "panel", "text", "accent", "button", "hover", "input", "border")
    for name, colours in PALETTES.items():
        values = dict(zip(keys, colours))
        (out / f"{name}.skinres").write_text(SHEET.format(name=name, **values), encoding="utf-8")


if __name__ == "__main__":
    main()
