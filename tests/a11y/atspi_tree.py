#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The accessibility bridge seen by a real AT-SPI client: pyatspi walks the window a
stand-in host publishes through the D-Bus module, drives it, and hears its events.

    atspi_tree.py PATH-TO-ATSPI_HOST PATH-TO-BUS-MODULE [unittest options]
"""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "lib"))
from a11y_harness import A11ySession, DrivenProgram  # noqa: E402
from needs import run_unittests  # noqa: E402

HOST = MODULE = None
SURFACE = "4242"  # the host's window
CAPTION = "RGB  [dez:'216,216,216']  [hex:'D8D8D8']"
pyatspi = GLib = dbus = None


def load_clients():
    """pyatspi reads the bus address from the environment when it is first imported."""
    global pyatspi, GLib, dbus
    try:
        import pyatspi as atspi_module
        from gi.repository import GLib as glib_module
        import dbus as dbus_module
    except ImportError as e:
        raise unittest.SkipTest(f"no AT-SPI client for Python ({e}): install python3-pyatspi, "
                                "gir1.2-atspi-2.0 and python3-dbus")
    pyatspi, GLib, dbus = atspi_module, glib_module, dbus_module


def pump(seconds):
    """Runs the GLib main context, where pyatspi's events arrive, for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def find(root, role, name):
    def walk(node):
        if node.getRoleName() == role and node.name == name:
            return node
        for child in node:
            found = walk(child)
            if found is not None:
                return found
        return None

    found = walk(root)
    if found is None:
        raise AssertionError(f"no {role} named {name!r}")
    return found


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


class AtspiTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = A11ySession()
        try:
            os.environ["AT_SPI_BUS_ADDRESS"] = cls.session.a11y_address
            load_clients()
            cls.host = DrivenProgram(cls.session, [HOST, MODULE, cls.session.a11y_address])
            cls.host.expect("^ready$")
            cls.app = cls.find_application()
            cls.frame = cls.app[0]
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.host.send("quit")
        try:
            cls.host.process.wait(5)
        finally:
            cls.session.close()

    @classmethod
    def find_application(cls, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.name == "Swatchwell":
                    return app
            if time.monotonic() > deadline:
                raise AssertionError("the application never appeared on the desktop")
            time.sleep(0.1)

    def raw_bus(self):
        """A plain D-Bus connection to the accessibility bus and the bridge's name on it."""
        bus = dbus.bus.BusConnection(self.session.a11y_address)
        registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
        apps = registry.GetChildren(dbus_interface="org.a11y.atspi.Accessible")
        names = [str(name) for name, path in apps]
        self.assertEqual(len(names), 1)
        return bus, names[0]

    def test_a_change_nobody_listens_for_is_not_sent(self):
        # Runs first, before any listener of this script is registered.
        from dbus.mainloop.glib import DBusGMainLoop
        bus = dbus.bus.BusConnection(self.session.a11y_address, mainloop=DBusGMainLoop())
        _, name = self.raw_bus()
        signals = []
        bus.add_signal_receiver(lambda *args, **kw: signals.append(kw["member"]),
                                sender_keyword="sender", member_keyword="member",
                                bus_name=name, path_keyword="path")
        self.host.send("caption unheard")
        self.host.expect("^done caption$")
        self.host.send("focus Save Color")
        self.host.expect("^done focus$")
        pump(1.0)
        self.host.send(f"caption {CAPTION}")
        self.host.expect("^done caption$")
        self.host.send("focus Red")
        self.host.expect("^done focus$")
        pump(0.5)
        self.assertEqual(signals, [])
        bus.close()

    def test_tree_roles_names_and_states(self):
        self.assertEqual(self.app.getRoleName(), "application")
        self.assertEqual(self.app.get_toolkit_name(), "Swatchwell")
        self.assertEqual(self.app.parent.getRoleName(), "desktop frame")
        frame = self.frame
        self.assertEqual((frame.getRoleName(), frame.name), ("frame", "Swatchwell"))
        self.assertEqual(frame.parent.name, "Swatchwell")
        self.assertIn("active", states(frame))
        children = [(c.getRoleName(), c.name) for c in frame]
        self.assertEqual(children[:2], [("label", CAPTION), ("table", "Colors")])
        self.assertEqual(children[2:], [
            ("label", "R:"), ("label", "G:"), ("label", "B:"),
            ("spin button", "Red"), ("spin button", "Green"), ("spin button", "Blue"),
            ("check box", "Name"), ("check box", "Hex"), ("check box", "Dez"),
            ("push button", "Save Color")])
        table = frame[1]
        self.assertEqual([c.name for c in table], ["Grey", "Red1", "Green1", "Blue1"])
        self.assertEqual({c.getRoleName() for c in table}, {"table cell"})
        self.assertEqual(table[2].getIndexInParent(), 2)
        self.assertEqual(table[2].parent.name, "Colors")

        red = find(frame, "spin button", "Red")
        self.assertTrue({"focused", "focusable", "editable", "enabled", "sensitive", "showing",
                         "visible"} <= states(red), states(red))
        self.assertNotIn("focused", states(find(frame, "spin button", "Green")))
        self.assertTrue({"checkable", "checked"} <= states(find(frame, "check box", "Name")))
        self.assertNotIn("checked", states(find(frame, "check box", "Hex")))
        self.assertTrue({"selectable", "selected"} <= states(table[0]))
        self.assertNotIn("selected", states(table[1]))

    def test_extents_text_relations_and_selection(self):
        frame = self.frame
        red = find(frame, "spin button", "Red")
        component = red.queryComponent()
        screen = component.getExtents(pyatspi.DESKTOP_COORDS)
        self.assertEqual((screen.x, screen.y, screen.width, screen.height), (320, 130, 40, 16))
        window = component.getExtents(pyatspi.WINDOW_COORDS)
        self.assertEqual((window.x, window.y), (220, 30))
        self.assertTrue(component.contains(321, 131, pyatspi.DESKTOP_COORDS))
        self.assertFalse(component.contains(319, 131, pyatspi.DESKTOP_COORDS))
        hit = frame.queryComponent().getAccessibleAtPoint(325, 135, pyatspi.DESKTOP_COORDS)
        self.assertEqual(hit.name, "Red")
        cell = frame.queryComponent().getAccessibleAtPoint(12, 29, pyatspi.WINDOW_COORDS)
        self.assertEqual(cell.name, "Red1")

        text = red.queryText()
        self.assertEqual((text.characterCount, text.getText(0, -1)), (3, "255"))
        caption = frame[0].queryText()
        self.assertEqual(caption.getText(0, 3), "RGB")
        self.assertEqual(caption.getTextAtOffset(8, pyatspi.TEXT_BOUNDARY_WORD_START)[0],
                         "dez:'")
        self.assertEqual(caption.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                         CAPTION)
        self.assertEqual(chr(caption.getCharacterAtOffset(1)), "G")
        self.assertEqual(caption.getNSelections(), 0)
        red.queryEditableText()  # a spin button's text is editable
        with self.assertRaises(NotImplementedError):
            frame[0].queryEditableText()
        with self.assertRaises(NotImplementedError):
            frame[1].queryText()

        relations = {r.getRelationType(): [r.getTarget(i).name for i in range(r.getNTargets())]
                     for r in red.getRelationSet()}
        self.assertEqual(relations, {pyatspi.RELATION_LABELLED_BY: ["R:"]})
        label = find(frame, "label", "R:")
        relations = {r.getRelationType(): [r.getTarget(i).name for i in range(r.getNTargets())]
                     for r in label.getRelationSet()}
        self.assertEqual(relations, {pyatspi.RELATION_LABEL_FOR: ["Red"]})

        selection = frame[1].querySelection()
        self.assertEqual(selection.nSelectedChildren, 1)
        self.assertEqual(selection.getSelectedChild(0).name, "Grey")
        self.assertTrue(selection.isChildSelected(0))
        self.assertFalse(selection.isChildSelected(1))

        save = find(frame, "push button", "Save Color")
        action = save.queryAction()
        self.assertEqual((action.nActions, action.getName(0)), (1, "click"))

    def test_requests_reach_the_host(self):
        frame = self.frame
        red = find(frame, "spin button", "Red")
        self.assertTrue(red.queryEditableText().setTextContents("12"))
        self.host.expect(rf"^request {SURFACE} 30 set_text 12$")
        # Only what could be typed into the field: four digits are refused, a sign
        # before the value makes it 0.
        self.assertFalse(red.queryEditableText().insertText(1, "0", 1))
        self.assertFalse(red.queryEditableText().setTextContents("12\n34"))
        self.assertTrue(red.queryEditableText().insertText(0, "-", 1))
        self.host.expect(rf"^request {SURFACE} 30 set_text 0$")
        self.assertTrue(red.queryEditableText().deleteText(0, 1))
        self.host.expect(rf"^request {SURFACE} 30 set_text 55$")
        self.assertTrue(find(frame, "push button", "Save Color").queryAction().doAction(0))
        self.host.expect(rf"^request {SURFACE} 50 click$")
        self.assertTrue(find(frame, "check box", "Hex").queryAction().doAction(0))
        self.host.expect(rf"^request {SURFACE} 41 click$")
        self.assertTrue(frame[1].querySelection().selectChild(1))
        self.host.expect(rf"^request {SURFACE} 11 select$")
        self.assertTrue(find(frame, "spin button", "Blue").queryComponent().grabFocus())
        self.host.expect(rf"^request {SURFACE} 32 focus$")

    def test_peers_mistakes_answer_errors(self):
        bus, name = self.raw_bus()
        accessible = "org.a11y.atspi.Accessible"
        cases = [
            ("/org/a11y/atspi/accessible/99_1", accessible, "GetRole", (), "UnknownObject"),
            ("/org/a11y/atspi/accessible/4242_999", accessible, "GetRole", (), "UnknownObject"),
            ("/org/a11y/atspi/accessible/x", accessible, "GetRole", (), "UnknownObject"),
            ("/org/a11y/atspi/accessible/4242", accessible, "GetChildAtIndex",
             (dbus.Int32(99),), "InvalidArgs"),
            ("/org/a11y/atspi/accessible/4242", accessible, "GetChildAtIndex",
             (dbus.Int32(-1),), "InvalidArgs"),
            ("/org/a11y/atspi/accessible/4242", accessible, "GetChildAtIndex",
             ("zero",), "InvalidArgs"),
            ("/org/a11y/atspi/accessible/4242_50", "org.a11y.atspi.Action", "DoAction",
             (dbus.Int32(1),), "InvalidArgs"),
            ("/org/a11y/atspi/accessible/4242_1", "org.a11y.atspi.EditableText",
             "SetTextContents", ("x",), "UnknownInterface"),
            ("/org/a11y/atspi/accessible/4242_30", "org.a11y.atspi.Text", "GetText",
             (dbus.UInt32(0),), "InvalidArgs"),
            ("/org/a11y/atspi/accessible/4242_2", "org.a11y.atspi.Selection", "SelectChild",
             (dbus.Int32(4),), "InvalidArgs"),
            ("/org/a11y/atspi/accessible/4242", "org.a11y.atspi.Component", "GetExtents",
             (dbus.UInt32(7),), "InvalidArgs"),
            ("/org/a11y/atspi/accessible/4242", accessible, "NoSuchMethod", (), "UnknownMethod"),
            ("/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Properties", "Get",
             (accessible, "NoSuch"), "UnknownProperty"),
        ]
        for path, interface, method, args, error in cases:
            with self.subTest(path=path, method=method, args=args):
                proxy = bus.get_object(name, path, introspect=False)
                with self.assertRaises(dbus.exceptions.DBusException) as raised:
                    proxy.get_dbus_method(method, interface)(*args)
                self.assertTrue(raised.exception.get_dbus_name().endswith("." + error),
                                raised.exception.get_dbus_name())
        # Still serving, and no request came from any of them.
        root = bus.get_object(name, "/org/a11y/atspi/accessible/root", introspect=False)
        self.assertEqual(root.GetRole(dbus_interface=accessible), 75)
        cache = bus.get_object(name, "/org/a11y/atspi/cache", introspect=False)
        items = cache.get_dbus_method("GetItems", "org.a11y.atspi.Cache")(
            signature="")
        self.assertEqual(len(items), 0)
        self.assertEqual(items.signature, "((so)(so)(so)iiassusau)")
        xml = root.Introspect(dbus_interface="org.freedesktop.DBus.Introspectable")
        self.assertIn('<interface name="org.a11y.atspi.Application">', xml)
        self.host.send("activate")
        self.host.expect("^done activate$")
        self.assertFalse([line for line in self.host.seen if line.startswith("request")
                          and "set_text x" in line])

    def test_listeners_hear_changes(self):
        heard = []
        listener = lambda event: heard.append(  # noqa: E731
            (event.type, event.source.name, event.detail1, event.any_data))
        events = ("object:property-change:accessible-name", "object:state-changed:focused",
                  "object:text-changed", "object:children-changed", "window")
        for kind in events:
            pyatspi.Registry.registerEventListener(listener, kind)
        try:
            # The registry tells the bridge of the listener on its own time: changes are
            # published until one is heard.
            deadline = time.monotonic() + 10
            round_ = 0
            while not any(h[0] == "object:property-change:accessible-name" for h in heard):
                self.assertLess(time.monotonic(), deadline, f"nothing heard: {heard}")
                round_ += 1
                self.host.send(f"caption RGB  [dez:'{round_},0,0']")
                self.host.expect("^done caption$")
                pump(0.3)
            name_change = [h for h in heard if h[0] == "object:property-change:accessible-name"]
            self.assertEqual(name_change[-1][1], f"RGB  [dez:'{round_},0,0']")
            self.assertIn(("object:text-changed:insert", f"RGB  [dez:'{round_},0,0']", 0,
                           f"RGB  [dez:'{round_},0,0']"), heard)

            heard.clear()
            self.host.send("focus Save Color")
            self.host.expect("^done focus$")
            pump(1.0)
            focus = [(h[1], h[2]) for h in heard if h[0] == "object:state-changed:focused"]
            self.assertEqual(focus, [("Red", 0), ("Save Color", 1)])

            heard.clear()
            self.host.send("menu")
            self.host.expect("^done menu$")
            pump(1.0)
            kinds = [h[0] for h in heard]
            self.assertIn("object:children-changed:add", kinds)
            self.assertIn("window:create", kinds)
            self.assertIn("window:deactivate", kinds)
            self.assertEqual([c.getRoleName() for c in self.app], ["frame", "popup menu"])
            self.assertEqual([c.name for c in self.app[1]], ["Copy", "", "Paste"])
            heard.clear()
            self.host.send("close-menu")
            self.host.expect("^done close-menu$")
            pump(1.0)
            kinds = [h[0] for h in heard]
            self.assertIn("object:children-changed:remove", kinds)
            self.assertIn("window:activate", kinds)
            self.assertEqual(self.app.childCount, 1)
        finally:
            for kind in events:
                pyatspi.Registry.deregisterEventListener(listener, kind)
            self.host.send("focus Red")
            self.host.expect("^done focus$")
            self.host.send(f"caption {CAPTION}")
            self.host.expect("^done caption$")


class BusGoingAway(unittest.TestCase):
    def test_the_program_carries_on_and_stops_at_once(self):
        with A11ySession() as session:
            host = DrivenProgram(session, [HOST, MODULE, session.a11y_address])
            host.expect("^ready$")
            os.kill(session.a11y_bus_pid(), signal.SIGTERM)
            for round_ in range(3):
                host.send(f"caption round {round_}")
                host.expect("^done caption$")
            host.send("menu")
            host.expect("^done menu$")
            host.send("close-menu")
            host.expect("^done close-menu$")
            host.send("quit")
            self.assertEqual(host.process.wait(5), 0)


class PublishedWhenAsked(unittest.TestCase):
    def test_a_first_call_waits_for_the_windows_and_is_answered_from_all_of_them(self):
        with A11ySession() as session:
            load_clients()
            host = DrivenProgram(session, [HOST, MODULE, session.a11y_address, "--lazy"])
            host.expect("^started$")
            bus = dbus.bus.BusConnection(session.a11y_address)
            desktop = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
            deadline = time.monotonic() + 10
            while True:
                apps = desktop.GetChildren(dbus_interface="org.a11y.atspi.Accessible")
                if apps or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            self.assertEqual(len(apps), 1, "the registry never took the application")
            name = str(apps[0][0])
            # Embedded, with nobody asking: nothing is published.
            time.sleep(0.3)
            self.assertTrue(host.lines.empty(), host.lines.queue)
            root = bus.get_object(name, "/org/a11y/atspi/accessible/root")
            children = root.GetChildren(dbus_interface="org.a11y.atspi.Accessible")
            self.assertEqual([str(path) for _, path in children],
                             [f"/org/a11y/atspi/accessible/{SURFACE}"])
            host.expect("^ready$")
            window = bus.get_object(name, f"/org/a11y/atspi/accessible/{SURFACE}")
            self.assertEqual(len(window.GetChildren(dbus_interface="org.a11y.atspi.Accessible")), 12)
            cells = bus.get_object(name, f"/org/a11y/atspi/accessible/{SURFACE}_2")
            self.assertEqual(len(cells.GetChildren(dbus_interface="org.a11y.atspi.Accessible")), 4)
            host.send("quit")
            self.assertEqual(host.process.wait(5), 0)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    HOST, MODULE = (os.path.abspath(p) for p in sys.argv[1:3])
    sys.exit(run_unittests([sys.argv[0]] + sys.argv[3:]))
