#!/usr/bin/env python3
"""Prints what an independent reader (openpyxl) finds in a workbook, one line per cell:
sheet, row, column (both from 1), kind (n number, s text, d date), the value (numbers in their
shortest exact form), the font colour, the fill colour and the horizontal alignment. Then one
line per sheet: "#sheet", its name, its frozen panes and its autofilter range, and "#pictures" with
the number of pictures each sheet's drawing holds."""
import re
import sys
import zipfile

import openpyxl


def colour(value):
    return value.rgb if value is not None and isinstance(value.rgb, str) else "-"


book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print("\t".join(["#sheet", sheet.title, str(sheet.freeze_panes or "-"), str(sheet.auto_filter.ref or "-")]))
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and cell.fill.fgColor.rgb in (None, "00000000"):
                continue
            value = cell.value
            if isinstance(value, bool):
                kind, text = "b", str(value)
            elif isinstance(value, (int, float)):
                kind, text = "n", repr(float(value))
            elif hasattr(value, "isoformat"):
                kind, text = "d", value.date().isoformat()
            elif value is None:
                kind, text = "-", ""
            else:
                kind, text = "s", value.replace("\t", " ").replace("\n", " ")
            fill = colour(cell.fill.fgColor) if cell.fill.fill_type == "solid" else "-"
            print("\t".join([sheet.title, str(cell.row), str(cell.column), kind, text, colour(cell.font.color), fill,
                             str(cell.alignment.horizontal or "-")]))

# Pictures, counted in the package itself: openpyxl loads them only with an imaging library.
with zipfile.ZipFile(sys.argv[1]) as package:
    for index, sheet in enumerate(book.worksheets, start=1):
        rels = "xl/worksheets/_rels/sheet%d.xml.rels" % index
        drawings = re.findall(r'Target="../drawings/(drawing\d+\.xml)"', package.read(rels).decode()) \
            if rels in package.namelist() else []
        pictures = sum(package.read("xl/drawings/" + d).decode().count("<xdr:pic>") for d in drawings)
        print("\t".join(["#pictures", sheet.title, str(pictures)]))
