#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real window seen by a real AT-SPI client: pyatspi walks what Swatchwell publishes
on a private accessibility bus, checks it against what is on screen, and drives it the way
a screen reader does; what comes of that must be what the user's own input gives.

    window_tree.py PATH-TO-SWATCHWELL [--scale 2] [unittest options]

The D-Bus module is looked for beside the program: swatchwell-bus.so from the same folder.
"""

import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_support as e2e  # noqa: E402
from a11y_harness import A11ySession  # noqa: E402

pyatspi = GLib = None
SCALE = 1  # --scale 2 or 3: the same at two or three pixels to the unit (Xft.dpi 192, 288)
CELL_COUNT = 32 * 8
# Where each of the frame's children is drawn, in the window's units (x, y, width, height),
# in the order of the children: the caption's text band, the cells, each field's label and
# digit box, Save Color, the three options, the save notice's box. The cells are 6 by 6 from
# (5, 28), 32 to a row.
LAYOUT = [(7, 6, 265, 15), (5, 28, 192, 48),
          (203, 28, 14, 15), (217, 28, 44, 15), (203, 44, 14, 15), (217, 44, 44, 15),
          (203, 60, 14, 15), (217, 60, 44, 15),
          (189, 103, 85, 30), (5, 85, 267, 16), (5, 101, 175, 16), (5, 117, 175, 16),
          (125, 101, 62, 34)]
GREY_CAPTION = "RGB  [dez:'216,216,216']  [hex:'D8D8D8']"


def load_pyatspi(address):
    """pyatspi reads the bus address from the environment when it is first imported."""
    global pyatspi, GLib
    os.environ["AT_SPI_BUS_ADDRESS"] = address
    try:
        import pyatspi as atspi_module
        from gi.repository import GLib as glib_module
    except ImportError as e:
        raise unittest.SkipTest(f"no AT-SPI client for Python ({e}): install python3-pyatspi "
                                "and gir1.2-atspi-2.0")
    pyatspi, GLib = atspi_module, glib_module


def pump(seconds):
    """Runs the GLib main context, where pyatspi's events arrive, for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def find(root, role, name=None):
    for node in root:
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    raise AssertionError(f"no {role} named {name!r} in {[(c.getRoleName(), c.name) for c in root]}")


def extents(node, coords=None):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS if coords is None else coords)
    return (e.x, e.y, e.width, e.height)


def scaled(box, origin=(0, 0)):
    """A box in window units as pixels at the test's scale, from origin on."""
    x, y, width, height = box
    return (origin[0] + x * SCALE, origin[1] + y * SCALE, width * SCALE, height * SCALE)


def cell_box(index):
    return (5 + 6 * (index % 32), 28 + 6 * (index // 32), 6, 6)


def targets(node, relation):
    for r in node.getRelationSet():
        if r.getRelationType() == relation:
            return [r.getTarget(i).name for i in range(r.getNTargets())]
    return []


def at(point):
    """A point of the window in its pixels at the scale the test runs at."""
    return (point[0] * SCALE + SCALE // 2, point[1] * SCALE + SCALE // 2)


def start_program(session, scale=1):
    """Swatchwell from a private folder with its module beside it (saves land there),
    focused by the window manager; returns the App once its first frame is out."""
    if scale != 1:
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {96 * scale}\n", text=True,
                       env=session.env, check=True, timeout=10)
    exe = e2e.install_copy(session)
    shutil.copy2(os.path.join(os.path.dirname(e2e.EXE), "swatchwell-bus.so"),
                 os.path.dirname(exe))
    app = e2e.App(session, exe)
    app.window()
    app.wait_for_pixel(at(e2e.CAPTION), e2e.GREY)
    session.focus(app.wid)
    return app


def find_application(timeout=15.0):
    deadline = time.monotonic() + timeout
    while True:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "swatchwell" and app.childCount:
                return app
        if time.monotonic() > deadline:
            raise AssertionError("the program never appeared on the accessibility bus")
        time.sleep(0.1)


def wait_for(predicate, what, timeout=10.0):
    """Pumps events until predicate() holds."""
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} not within {timeout} s")
        pump(0.05)


class WindowTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = A11ySession(window_manager="openbox")
        try:
            load_pyatspi(cls.session.a11y_address)
            cls.app = start_program(cls.session, SCALE)
            cls.application = find_application()
            cls.frame = cls.application[0]
            wait_for(lambda: "active" in states(cls.frame), "the frame active")
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def cells(self):
        return find(self.frame, "table")

    def test_a_tree_of_roles_names_states_and_relations(self):
        self.assertEqual(self.application.getRoleName(), "application")
        self.assertEqual((self.frame.getRoleName(), self.frame.name), ("frame", "Swatchwell"))
        self.assertEqual([(c.getRoleName(), c.name) for c in self.frame][2:], [
            ("label", "R:"),
            ("spin button", "Red"), ("label", "G:"), ("spin button", "Green"),
            ("label", "B:"), ("spin button", "Blue"), ("push button", "Save Color"),
            ("check box", "use 'BeBackgroundGrey' as Filename"),
            ("check box", "Hex for Filename"), ("check box", "Dez for Filename"),
            # The save notice, there to be spoken as it starts showing.
            ("notification", "")])
        self.assertEqual(find(self.frame, "label").name, GREY_CAPTION)

        table = self.cells()
        self.assertEqual(table.childCount, CELL_COUNT)
        self.assertEqual({c.getRoleName() for c in table}, {"table cell"})
        names = [c.name for c in table]
        self.assertEqual((names[0], names[2], names[32 * 4]), ("Black", "#101010", "Red1"))
        # The keyboard cell is where the current colour is, and has the focus.
        focused = [c.name for c in table if "focused" in states(c)]
        self.assertEqual(focused, ["Grey84"])

        for name, label, value in (("Red", "R:", "216"), ("Green", "G:", "216"),
                                   ("Blue", "B:", "216")):
            with self.subTest(field=name):
                field = find(self.frame, "spin button", name)
                self.assertTrue({"editable", "focusable", "enabled"} <= states(field))
                self.assertNotIn("focused", states(field))
                self.assertEqual(field.queryText().getText(0, -1), value)
                self.assertEqual(targets(field, pyatspi.RELATION_LABELLED_BY), [label])
                self.assertEqual(targets(find(self.frame, "label", label),
                                         pyatspi.RELATION_LABEL_FOR), [name])

        checked = {c.name: "checked" in states(c)
                   for c in self.frame if c.getRoleName() == "check box"}
        self.assertEqual(checked, {"use 'BeBackgroundGrey' as Filename": False,
                                   "Hex for Filename": True, "Dez for Filename": False})
        save = find(self.frame, "push button", "Save Color")
        self.assertEqual(save.queryAction().getName(0), "click")

    def test_b_fields_set_through_editable_text_change_the_colour(self):
        heard = []

        def listener(event):
            heard.append(event.source.name)

        kind = "object:property-change:accessible-name"
        pyatspi.Registry.registerEventListener(listener, kind)
        try:
            # The registry tells the bridge of a new listener on its own time.
            pump(1.0)
            for name, value in (("Red", "18"), ("Green", "52"), ("Blue", "86")):
                field = find(self.frame, "spin button", name)
                self.assertTrue(field.queryEditableText().setTextContents(value))
                wait_for(lambda: field.queryText().getText(0, -1) == value, f"{name} {value}")
            caption = "RGB  [dez:'18,52,86']  [hex:'123456']"
            wait_for(lambda: find(self.frame, "label").name == caption, "the caption's name")
            wait_for(lambda: caption in heard, f"a name change to {caption!r}; heard {heard}")
        finally:
            pyatspi.Registry.deregisterEventListener(listener, kind)
        self.app.wait_for_pixel(at(e2e.CAPTION), "#123456")

    def test_c_a_selected_cell_sets_the_fields(self):
        table = self.cells()
        red = 32 * 4
        self.assertTrue(table.querySelection().selectChild(red))
        self.app.wait_for_pixel(at(e2e.CAPTION), "#FF0000")
        wait_for(lambda: [find(self.frame, "spin button", n).queryText().getText(0, -1)
                          for n in ("Red", "Green", "Blue")] == ["255", "0", "0"],
                 "the fields at 255, 0, 0")
        wait_for(lambda: "selected" in states(table[red]), "the red cell selected")
        self.assertEqual(table.querySelection().getSelectedChild(0).name, "Red1")

    def test_d_a_check_box_and_save_color_through_their_action(self):
        self.cells().querySelection().selectChild(32 * 4)
        self.app.wait_for_pixel(at(e2e.CAPTION), "#FF0000")
        # Hex and Dez take turns; the name option goes on and off by itself.
        hex_, dez = (find(self.frame, "check box", f"{kind} for Filename")
                     for kind in ("Hex", "Dez"))
        name = [c for c in self.frame if c.name.endswith("' as Filename")][0]
        for box, after in ((dez, (False, True, False)), (hex_, (True, False, False)),
                           (name, (True, False, True)), (name, (True, False, False))):
            self.assertTrue(box.queryAction().doAction(0))
            wait_for(lambda: tuple("checked" in states(b) for b in (hex_, dez, name)) == after,
                     f"after {box.name}: hex, dez, name checked {after}")

        self.assertTrue(find(self.frame, "push button", "Save Color").queryAction().doAction(0))
        rgb = (255, 0, 0)  # the cell picked before, opaque
        saved = os.path.join(self.app.dir, "%02X%02X%02X.rgb" % rgb)
        e2e.wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 7,
                       what=f"{saved} saved")
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), e2e.hex_colour(rgb).encode())
        attrs = e2e.attributes(self.session, saved)
        self.assertEqual(attrs.get("user.RGBCOLOR"), b"RGBC" + bytes(rgb) + b"\xff")
        self.assertEqual(attrs.get("user.mime_type"), b"image/x-rgbcolor")

    def test_e_extents_match_the_window_on_screen(self):
        scale, frame = SCALE, self.frame
        for moved in (False, True):
            if moved:
                self.session.run(["xdotool", "windowmove", "--sync", str(self.app.wid),
                                  "200", "150"])
            g = self.session.geometry(self.app.wid)
            wait_for(lambda: extents(frame) == (g.x, g.y, g.width, g.height),
                     f"the frame at {g.__dict__}, not {extents(frame)}")
            self.assertEqual((g.width, g.height), scaled((0, 0, 281, 139))[2:])
            # Every object where it is drawn, on the screen and in the window.
            self.assertEqual([extents(c) for c in frame], [scaled(b, (g.x, g.y)) for b in LAYOUT])
            self.assertEqual([extents(c, pyatspi.WINDOW_COORDS) for c in frame],
                             [scaled(b) for b in LAYOUT])
            self.assertEqual([extents(c) for c in self.cells()],
                             [scaled(cell_box(i), (g.x, g.y)) for i in range(CELL_COUNT)])
            for point, name in ((e2e.RED_FIELD, "Red"), (e2e.SAVE_BUTTON, "Save Color"),
                                (e2e.RED_CELL, "Red1")):
                x, y = point
                hit = frame.queryComponent().getAccessibleAtPoint(
                    g.x + x * scale, g.y + y * scale, pyatspi.DESKTOP_COORDS)
                self.assertEqual(hit.name, name)
                hit = frame.queryComponent().getAccessibleAtPoint(
                    x * scale, y * scale, pyatspi.WINDOW_COORDS)
                self.assertEqual(hit.name, name)

    def popup_window(self):
        """The program's one mapped window beside its main one: the menu it has open."""
        base = self.app.wid & ~0x1FFFFF  # the client's resource base
        found = []
        for line in self.session.run(["xwininfo", "-root", "-children"]).splitlines():
            fields = line.split()
            if not fields or not fields[0].startswith("0x"):
                continue
            wid = int(fields[0], 16)
            if wid & ~0x1FFFFF != base or wid == self.app.wid:
                continue
            if "IsViewable" in self.session.run(["xwininfo", "-id", str(wid)]):
                found.append(wid)
        self.assertEqual(len(found), 1, found)
        return found[0]

    def test_f_the_context_menu_is_a_popup_with_its_items(self):
        SUBMENUS = ("Copy as", "Recent Colors", "Contrast")
        # Away from where the menu opens: the pointer over "Copy as" would open its submenu.
        self.session.move_pointer_to(1200, 780)
        self.session.key("Menu", wid=self.app.wid)
        wait_for(lambda: self.application.childCount == 2, "a second window")
        menu = self.application[1]
        self.assertEqual(menu.getRoleName(), "popup menu")
        self.assertEqual([(c.getRoleName(), c.name) for c in menu], [
            ("menu" if name in SUBMENUS else "menu item", name) for name in (
                "Copy Hex", "Copy rgb()", "Copy as", "Paste", "Pick Color from Screen",
                "Recent Colors", "Contrast", "Save Color", "Show Saved Colors", "Quit")])
        # The menu where its window is, and each item a row inside its one-unit border.
        popup = self.popup_window()
        m = self.session.geometry(popup)
        self.assertEqual(extents(menu), (m.x, m.y, m.width, m.height))
        row = (m.height // SCALE - 2) // len(menu)
        self.assertEqual(m.height, (2 + row * len(menu)) * SCALE)
        self.assertEqual([extents(c) for c in menu],
                         [(m.x + SCALE, m.y + (1 + row * i) * SCALE, m.width - 2 * SCALE,
                           row * SCALE) for i in range(len(menu))])
        # Key bindings as menus give them: mnemonic;sequence;accelerator.
        self.assertEqual(menu[0].queryAction().getKeyBinding(0), ";;<Control>c")
        self.assertTrue(menu[2].getState().contains(pyatspi.STATE_HAS_POPUP))
        self.session.key("Escape")
        wait_for(lambda: self.application.childCount == 1, "the menu closed")

    def test_g_fields_are_spin_buttons_with_a_value(self):
        field = find(self.frame, "spin button", "Green")
        value = field.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue, value.minimumIncrement),
                         (0.0, 255.0, 1.0))
        # Typed as the nearest channel value, clamped as a typed one is.
        for asked, shown in ((300.7, "255"), (17.4, "17"), (-3.0, "0")):
            value.currentValue = asked
            wait_for(lambda: field.queryText().getText(0, -1) == shown, f"Green {shown}")
            self.assertEqual(field.queryValue().currentValue, float(shown))
        self.assertIn("Value", field.get_interfaces())

    def test_h_the_cells_are_a_table_of_rows_and_columns(self):
        table = self.cells()
        grid = table.queryTable()
        self.assertEqual((grid.nRows, grid.nColumns), (8, 32))
        self.assertEqual(grid.getAccessibleAt(4, 0).name, "Red1")
        self.assertEqual(grid.getIndexAt(4, 1), 32 * 4 + 1)
        self.assertEqual((grid.getRowAtIndex(32 * 4 + 1), grid.getColumnAtIndex(32 * 4 + 1)),
                         (4, 1))
        self.assertEqual((grid.getRowAtIndex(CELL_COUNT), grid.getIndexAt(8, 0)), (-1, -1))
        self.assertIsNone(grid.getAccessibleAt(0, 32))
        cell = table[32 * 7 + 31]
        place = cell.queryTableCell().position
        self.assertEqual((place.row, place.column), (7, 31))
        self.assertEqual(cell.queryTableCell().table, table)


if __name__ == "__main__":
    if "--scale" in sys.argv:
        at_ = sys.argv.index("--scale")
        SCALE = int(sys.argv[at_ + 1])
        del sys.argv[at_:at_ + 2]
    e2e.main()
