#!/usr/bin/env python3
"""What a screen reader meets in Rureruvud's window, read over AT-SPI from outside the program.

    atspi_names.py RURERUVUD PRINTER_SIM KEY_DIR

Runs inside a private session bus (atspi-names.sh starts it). Starts an X server of its own,
the simulated printer on a loopback address of its own and the window connecting to it, as the
README's demo does, then goes through the window the way an assistive technology does: it presses
the buttons and chooses the sections through their AT-SPI actions, waits for each page with a
bounded poll and reads the tree the accessibility bus shows. Checked on the home page, the
connection panel, the Printers page, every section of the settings form and the message boxes:

- every control that shows and takes the keyboard focus has a role and a name (its own, or the
  label it is labelled by, which is what a screen reader says), and so has every button, even
  one the keyboard does not reach (the title bar's); a combo box, whose name Qt makes its
  current choice, has a label;
- in the settings form a control is named by the caption of its row.

At the end the window is closed with its title bar's Close button, as an operator would.
KEY_DIR is the window's temporary folder, the same for every run: it holds the file of the
window's single-instance key, so that a window stopped by a signal (a failed run) leaves a key
the next run's window finds and clears, not one a later, unrelated file could run into.

Exit code 0 when all are named, 1 when one is not or a page did not come (each listed with its
role and its path in the tree), 77 when the accessibility bus cannot be started.
"""

import os
import random
import select
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# The interface runs untranslated (atspi-names.sh sets the C locale): these are the window's own
# English texts, by which the pages are found.
SETTINGS = "Setting"
CONNECTION = "Connection Config"
PRINTERS = "Printers"
DISCONNECT = "Disconnect"
SECTIONS = "Sections"
RESET = "Reset"
BACK = "Back to Home."
FORM_HEADER = "Parameters"
CONNECT_PORT = "Connect Port"
PRINTER_TABLE = "Network printers"
CONFIRM = "Confirm"
CANCEL = "Cancel"
CLOSE = "Close"

# Every wait is bounded (seconds), with room for a busy machine. The window shows in about a
# second; connecting takes about 8 s at the real pacing.
APP_WAIT = 40
CONNECT_WAIT = 60
PAGE_WAIT = 20
POLL = 0.1


class Failure(Exception):
    pass


def accessibility_bus_address():
    """The accessibility bus's address, asked of the session bus (which starts the bus launcher
    when none runs), and checked by connecting to it. None, with the reason printed, when there
    is none. The launcher has no display: the window and this script find the bus through the
    session bus, and the X server may stop before the launcher does."""
    try:
        import gi

        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib

        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                  None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000,
                                  None)
        address = reply.unpack()[0]
        bus = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "GetId", None, None, Gio.DBusCallFlags.NONE, 5000, None)
        bus.close_sync(None)
        return address
    except Exception as error:  # any failure means the same here: no bus to read
        print(f"atspi-names: no accessibility bus: {error}", file=sys.stderr)
        return None


class Processes:
    """The simulated printer and the window, always stopped at the end."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.children = []

    def start(self, name, argv, env, pass_fds=()):
        log = open(os.path.join(self.workdir, name + ".log"), "wb")
        child = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                 stderr=subprocess.STDOUT, pass_fds=pass_fds)
        log.close()
        self.children.append((name, child))
        return child

    def log(self, name):
        try:
            with open(os.path.join(self.workdir, name + ".log"), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def stop(self):
        for _, child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
        for _, child in reversed(self.children):
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait(timeout=5)


def start_display(processes):
    """An X server of the run's own; returns its display. The server takes the first free
    display number itself (-displayfd), so that runs side by side never take the same one (as
    two `xvfb-run -a` started together can)."""
    read_end, write_end = os.pipe()
    try:
        processes.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1366x768x24", "-nolisten", "tcp"], dict(os.environ),
                        pass_fds=(write_end,))
    finally:
        os.close(write_end)
    text = b""
    deadline = time.monotonic() + 15
    try:
        while not text.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 32)
                if not chunk:
                    break
                text += chunk
    finally:
        os.close(read_end)
    number = text.decode("ascii", "replace").strip()
    if not number.isdigit():
        raise Failure("the X server did not start:\n" + processes.log("Xvfb"))
    return ":" + number


def start_printer(processes, sim, env):
    """The simulated printer on 127.X.Y.Z:9100, the port the window's auto-connect uses; the
    address is the run's own, so that runs side by side (and a demo on 127.0.0.1) do not meet.
    Returns the address."""
    rng = random.Random(os.getpid() ^ int(time.time() * 1000))
    for attempt in range(5):
        host = f"127.{rng.randint(1, 254)}.{rng.randint(0, 255)}.{rng.randint(1, 254)}"
        name = f"printer-sim-{attempt}"
        child = processes.start(name, [sim, "--tcp", f"{host}:9100"], env)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if "ready" in processes.log(name).split():
                return host
            if child.poll() is not None:
                break
            time.sleep(POLL)
        if child.poll() is None:
            child.terminate()
            child.wait(timeout=5)
    raise Failure("the simulated printer did not start:\n" + processes.log(name))


def run_window(app, sim, workdir, key_dir, processes):
    import pyatspi
    from gi.repository import Atspi

    home = os.path.join(workdir, "home")
    runtime = os.path.join(workdir, "runtime")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ)
    # No file of the user's is read or written: settings, journal and log live in the run's
    # own folder, the single-instance key in the test's.
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": runtime,
        "TMPDIR": key_dir,
        "LC_ALL": "C.UTF-8",
        "LANG": "C.UTF-8",
        "QT_QPA_PLATFORM": "xcb",
        "QT_ACCESSIBILITY": "1",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    })
    env.pop("LANGUAGE", None)
    env.pop("QT_SCALE_FACTOR", None)

    problems = []
    walker = None
    try:
        host = start_printer(processes, sim, env)
        window = processes.start("rureruvud", [app, "autoConnectNetwork", host], env)
        walker = Walker(pyatspi, Atspi, window)
        walker.run(problems)
    except Failure as failure:
        problems.append(str(failure))
        # What the window had on screen and what it said, to tell why.
        if walker is not None and walker.desktop is not None:
            print("--- the accessibility tree:\n" + walker.outline(walker.app or walker.desktop),
                  file=sys.stderr)
        print("--- the window's output:\n" + processes.log("rureruvud")[-3000:], file=sys.stderr)
        print("--- the window's log:\n" + program_log(env["XDG_DATA_HOME"])[-3000:],
              file=sys.stderr)
    return problems


def program_log(data_home):
    """The window's own log files (one a day, under its data folder)."""
    text = ""
    for folder, _, files in sorted(os.walk(data_home)):
        for name in sorted(files):
            if os.path.basename(folder) == "Log":
                with open(os.path.join(folder, name), "rb") as f:
                    text += f.read().decode("utf-8", "replace")
    return text


class Walker:
    def __init__(self, pyatspi, atspi, window):
        self.at = pyatspi
        self.atspi = atspi
        self.window = window
        self.desktop = None
        self.app = None
        self.checked = 0
        self.captions = 0

    # -- reading the tree ----------------------------------------------------------------------

    def states(self, node):
        return node.getState()

    def showing(self, node):
        return self.states(node).contains(self.at.STATE_SHOWING)

    def children(self, node):
        out = []
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                out.append(child)
        return out

    def labels_of(self, node):
        """The names of the objects that label `node` (what a screen reader says for it)."""
        names = []
        for relation in node.getRelationSet():
            if relation.getRelationType() != self.at.RELATION_LABELLED_BY:
                continue
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                if target is not None and target.name.strip():
                    names.append(target.name.strip())
        return names

    def find(self, root, predicate, depth=0):
        """The first showing object under `root` (depth first) that `predicate` accepts."""
        if depth > 60:
            return None
        try:
            if not self.showing(root) and depth > 0:
                return None
            if predicate(root):
                return root
            for child in self.children(root):
                found = self.find(child, predicate, depth + 1)
                if found is not None:
                    return found
        except Exception:  # an object gone while read: not it
            return None
        return None

    def named(self, role, name, root=None):
        return self.find(root or self.app,
                         lambda n: n.getRole() == role and n.name == name)

    def wait(self, what, probe, timeout=PAGE_WAIT):
        """Polls `probe` until it gives something true; fails naming `what` after `timeout`."""
        deadline = time.monotonic() + timeout
        while True:
            if self.window.poll() is not None:
                raise Failure(f"the window ended (exit {self.window.returncode}) while waiting "
                              f"for {what}")
            try:
                found = probe()
            except Exception:  # the tree changed under the probe: try again
                found = None
            if found:
                return found
            if time.monotonic() > deadline:
                raise Failure(f"{what} did not show within {timeout} s")
            time.sleep(POLL)

    def settled(self, node, timeout=5):
        """Until `node` stops moving (the side panels slide in and out)."""
        component = node.queryComponent()
        last = None
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            extents = tuple(component.getExtents(self.at.DESKTOP_COORDS))
            if extents == last:
                return
            last = extents
            time.sleep(0.15)

    def outline(self, node, depth=0):
        """The showing part of the tree, one object a line, for a report."""
        try:
            if depth > 0 and not self.showing(node):
                return ""
            text = "  " * depth + self.describe(node) + "\n"
            if depth < 12:
                for child in self.children(node):
                    text += self.outline(child, depth + 1)
            return text
        except Exception as error:  # gone while read
            return "  " * depth + f"({error})\n"

    def press(self, node, action_name="Press"):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == action_name:
                action.doAction(i)
                return
        raise Failure(f"{self.describe(node)} has no action {action_name!r}")

    def describe(self, node):
        return f"{node.getRoleName()} {node.name!r}"

    def message_boxes(self):
        """The message boxes that show: top-level dialogs with buttons (the busy dialog has
        none)."""
        out = []
        for top in self.children(self.app):
            if top.getRole() not in (self.at.ROLE_DIALOG, self.at.ROLE_ALERT):
                continue
            if not self.showing(top):
                continue
            if self.find(top, lambda n: n.getRole() == self.at.ROLE_PUSH_BUTTON) is not None:
                out.append(top)
        return out

    def idle(self):
        """No busy dialog shows: the window takes input again."""
        for top in self.children(self.app):
            if top.getRole() == self.at.ROLE_DIALOG and self.showing(top) and self.find(
                    top, lambda n: n.getRole() == self.at.ROLE_ANIMATION) is not None:
                return False
        return True

    # -- the checks ----------------------------------------------------------------------------

    # Objects a screen reader reads through their container (rows and cells are data).
    ITEM_ROLES = ("ROLE_LIST_ITEM", "ROLE_TABLE_CELL", "ROLE_TREE_ITEM", "ROLE_COLUMN_HEADER",
                  "ROLE_ROW_HEADER", "ROLE_TABLE_COLUMN_HEADER", "ROLE_TABLE_ROW_HEADER")
    # Containers whose children are items, or (a combo box) a list that shows when opened.
    ITEM_VIEWS = ("ROLE_LIST", "ROLE_TABLE", "ROLE_TREE", "ROLE_TREE_TABLE", "ROLE_COMBO_BOX",
                  "ROLE_LIST_BOX")
    BUTTONS = ("ROLE_PUSH_BUTTON", "ROLE_TOGGLE_BUTTON", "ROLE_CHECK_BOX", "ROLE_RADIO_BUTTON")

    def roles(self, names):
        return {getattr(self.at, n) for n in names if hasattr(self.at, n)}

    def spoken_name(self, node):
        labels = self.labels_of(node)
        return " ".join(labels) if labels else node.name.strip()

    def walk(self, root, where, problems, form=False):
        """Checks every showing object under `root`; `where` names the page in the report.
        Returns how many controls were checked. An object that goes while it is read (a busy
        dialog closing, a panel sliding away) gets the page read again, three times at most."""
        for attempt in range(3):
            found = []
            try:
                checked = self.walk_once(root, where, found, form)
            except Exception as error:  # the tree changed under the walk
                if self.window.poll() is not None or attempt == 2:
                    raise Failure(f"{where}: could not be read: {error}")
                time.sleep(0.3)
                continue
            problems.extend(found)
            self.checked += checked
            return checked
        return 0

    def walk_once(self, root, where, problems, form):
        items = self.roles(self.ITEM_ROLES)
        views = self.roles(self.ITEM_VIEWS)
        buttons = self.roles(self.BUTTONS)
        unknown = {self.at.ROLE_INVALID, self.at.ROLE_UNKNOWN}
        checked = 0

        def visit(node, path, depth):
            nonlocal checked
            if depth > 60:
                return
            states = self.states(node)
            if not states.contains(self.at.STATE_SHOWING):
                return
            role = node.getRole()
            here = path + [f"{node.getRoleName()}[{node.getIndexInParent()}]" +
                           (f" {node.name!r}" if node.name.strip() else "")]
            focusable = states.contains(self.at.STATE_FOCUSABLE)
            if role not in items and (focusable or role in buttons):
                checked += 1
                if role in unknown:
                    problems.append(f"{where}: no role: {' > '.join(here)}")
                elif role == self.at.ROLE_COMBO_BOX and not self.labels_of(node):
                    # Qt gives a combo box its current choice as its name: only a label says
                    # what it chooses.
                    problems.append(f"{where}: no label: combo box (told only its choice "
                                    f"{node.name!r}) at {' > '.join(here)}")
                elif not self.spoken_name(node):
                    problems.append(f"{where}: no name: {node.getRoleName()} at "
                                    f"{' > '.join(here)}")
            if role in views:
                return
            for child in self.children(node):
                visit(child, here, depth + 1)

        visit(root, [], 0)
        if form:
            self.captions += self.check_captions(root, where, problems)
        return checked

    def check_captions(self, page, where, problems):
        """In the form every control is named by its row's caption: the label that starts the
        row, left of the control."""
        controls, labels = [], []
        items = self.roles(self.ITEM_ROLES)

        def collect(node, depth):
            if depth > 30 or not self.showing(node):
                return
            role = node.getRole()
            states = self.states(node)
            box = tuple(node.queryComponent().getExtents(self.at.DESKTOP_COORDS))
            if role == self.at.ROLE_LABEL and node.name.strip():
                labels.append((box, node.name.strip()))
            elif states.contains(self.at.STATE_FOCUSABLE) and role not in items:
                controls.append((box, node))
                return
            for child in self.children(node):
                collect(child, depth + 1)

        for child in self.children(page):
            collect(child, 0)
        for (x, y, w, h), node in controls:
            row = [(lx, name) for (lx, ly, lw, lh), name in labels
                   if y <= ly + lh / 2 <= y + h and lx + lw <= x]
            if not row:
                problems.append(f"{where}: {self.describe(node)} has no caption on its row")
                continue
            caption = min(row)[1]
            said = [node.name.strip()] + self.labels_of(node)
            if not any(caption in text for text in said):
                problems.append(f"{where}: {self.describe(node)} is not named by its row's "
                                f"caption {caption!r} (it is told {' / '.join(said)!r})")
        return len(controls)

    # -- the pages -----------------------------------------------------------------------------

    def run(self, problems):
        at = self.at
        desktop = self.desktop = at.Registry.getDesktop(0)

        def main_window():
            # The window's process by its id (the registry may still list an application it
            # registered before its window was made), with its main window showing.
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is None or child.get_process_id() != self.window.pid:
                    continue
                # Every read asks the window: a cached state could be one from before the
                # last action.
                child.set_cache_mask(self.atspi.Cache.NONE)
                frame = self.find(child, lambda n: n.getRole() == at.ROLE_FRAME)
                if frame is not None:
                    return child, frame
            return None

        self.app, frame = self.wait("the main window on the accessibility bus", main_window,
                                    APP_WAIT)

        def button(name, root=None):
            return self.named(at.ROLE_PUSH_BUTTON, name, root)

        def enabled(node):
            return node is not None and self.states(node).contains(at.STATE_ENABLED)

        self.wait("the connection to the simulated printer",
                  lambda: enabled(button(DISCONNECT)) and self.idle(), CONNECT_WAIT)
        settings = self.wait("the function bar", lambda: button(SETTINGS))
        print(f"home page: {self.walk(frame, 'home page', problems)} controls")

        # (2) The connection panel slides in over the home page.
        self.press(button(CONNECTION))
        port = self.wait("the connection panel",
                         lambda: self.named(at.ROLE_LABEL, CONNECT_PORT))
        panel = port.parent.parent
        self.settled(panel)
        print(f"connection panel: {self.walk(frame, 'connection panel', problems)} controls")

        # (3) The Printers page (the side panel slides away).
        self.press(button(PRINTERS))
        self.wait("the Printers page", lambda: self.named(at.ROLE_TABLE, PRINTER_TABLE) and
                  not self.named(at.ROLE_LABEL, CONNECT_PORT))
        print(f"Printers page: {self.walk(frame, 'Printers page', problems)} controls")
        back = self.wait("the title bar's way home", lambda: button(BACK))
        self.press(back)
        settings = self.wait("the home page again", lambda: button(SETTINGS))

        # (1) The settings page: read from the printer, then a notice that it is in setup mode.
        self.press(settings)
        sections = self.wait("the settings page",
                             lambda: self.named(at.ROLE_LIST, SECTIONS) if self.idle() else None,
                             CONNECT_WAIT)
        notice = self.wait("the setup mode notice", lambda: self.message_boxes())[0]
        print(f"notice: {self.walk(notice, 'message box (notice)', problems)} controls")
        self.press(self.wait("the notice's Confirm", lambda: button(CONFIRM, notice)))
        self.wait("the notice to close", lambda: not self.message_boxes())

        self.walk_sections(sections, frame, problems)

        # (4) The Reset question, answered Cancel.
        self.press(button(RESET))
        question = self.wait("the Reset question", lambda: self.message_boxes())[0]
        print(f"Reset question: {self.walk(question, 'message box (Reset)', problems)} controls")
        self.press(self.wait("the question's Cancel", lambda: button(CANCEL, question)))
        self.wait("the question to close", lambda: not self.message_boxes())

        # The title bar's Close: the window leaves the printer's setup mode, disconnects and
        # ends (within the close's own bound of 10 s).
        self.press(button(CLOSE, frame))
        deadline = time.monotonic() + 30
        while self.window.poll() is None and time.monotonic() < deadline:
            time.sleep(POLL)
        if self.window.poll() is None:
            raise Failure("the window did not end after its Close button")
        print(f"{self.checked} controls checked, {self.captions} of them against the caption "
              f"of their row")

    def walk_sections(self, sections, frame, problems):
        at = self.at

        def shown_page():
            header = self.named(at.ROLE_LABEL, FORM_HEADER)
            return header.parent if header is not None else None

        items = self.children(sections)
        if not items:
            raise Failure("the settings page has no sections")
        previous = None
        for index, item in enumerate(items):
            title = item.name
            if not self.states(item).contains(at.STATE_SELECTED):
                # As a screen reader chooses a row: the row's own action.
                self.press(item, "Toggle")

            def arrived():
                # The row chosen and another page in the form's place.
                if not self.states(item).contains(at.STATE_SELECTED):
                    return None
                page = shown_page()
                return page if page is not None and page != previous else None

            page = self.wait(f"the section {title!r}", arrived)
            previous = page
            where = f"settings, section {title!r}"
            count = self.walk(page, where, problems, form=True)
            if index == 0:
                # The page around the form once: its buttons, search and section list.
                self.walk(frame, "settings page", problems)
            print(f"{where}: {count} controls")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    app, sim, key_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(key_dir, mode=0o700, exist_ok=True)
    # ctest's time-out (or Ctrl+C) still stops the window, the printer and the X server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    signal.signal(signal.SIGINT, lambda *_: sys.exit(1))
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="rrv-atspi-") as workdir:
        processes = Processes(workdir)
        try:
            try:
                display = start_display(processes)
            except Failure as failure:
                print(f"atspi-names: {failure}", file=sys.stderr)
                return 1
            os.environ["DISPLAY"] = display
            os.environ.pop("XAUTHORITY", None)
            os.environ.pop("WAYLAND_DISPLAY", None)
            if accessibility_bus_address() is None:
                return SKIP
            # Only now: the library looks for the accessibility bus when it is imported.
            import pyatspi  # noqa: F401

            problems = run_window(app, sim, workdir, key_dir, processes)
        finally:
            processes.stop()
    print(f"atspi-names: {time.monotonic() - started:.1f} s")
    if problems:
        print(f"atspi-names: {len(problems)} problem(s):", file=sys.stderr)
        for problem in problems:
            print("  " + problem, file=sys.stderr)
        return 1
    print("atspi-names: every control has a name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
