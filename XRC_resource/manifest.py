"""Reads and checks XRC_resource/manifest.txt, the one description of the
program's windows, controls and icons.

read_manifest(path) returns a Manifest or raises ManifestError whose text
starts with "path:line:", so a mistake fails the build pointing at its line.
"""

import re
import shlex

KNOWN_CLASSES = {
    "wxStaticText", "wxButton", "wxBitmapButton", "wxTextCtrl", "wxCheckBox",
    "wxStaticBitmap", "wxRadioBox", "wxRadioButton", "wxListCtrl", "wxListBox",
    "wxgListCtrl", "wxChoice", "wxColourPickerCtrl", "wxPanel", "wxStaticLine",
    "wxSlider", "wxCheckListBox", "wxNotebook", "wxSpinCtrl", "wxTreeCtrl",
    "unknown",
}
WINDOW_CLASSES = {"wxDialog", "wxFrame", "wxToolBar"}
LOAD_CLASSES = {"KendavorDialog", "KendavorModeless", "PeekDialog", "PeekModeless", "toolbar", "none"}
LAYOUTS = {"box", "row", "col", "page", "spacer"}
CONTROL_KEYS = {"label", "tip", "value", "min", "max", "size", "style", "dimension",
                "bitmap", "disabled_bitmap", "choice", "column", "font", "on", "subclass"}
# Event kinds of the dispatch tables: the wx event type, the event class its
# handler takes, and the control classes that raise it.
EVENT_KINDS = {
    "button": ("wxEVT_BUTTON", "wxCommandEvent", {"wxButton", "wxBitmapButton"}),
    "check": ("wxEVT_CHECKBOX", "wxCommandEvent", {"wxCheckBox"}),
    "text": ("wxEVT_TEXT", "wxCommandEvent", {"wxTextCtrl"}),
    "enter": ("wxEVT_TEXT_ENTER", "wxCommandEvent", {"wxTextCtrl"}),
    "choice": ("wxEVT_CHOICE", "wxCommandEvent", {"wxChoice"}),
    "radio": ("wxEVT_RADIOBUTTON", "wxCommandEvent", {"wxRadioButton"}),
    "radiobox": ("wxEVT_RADIOBOX", "wxCommandEvent", {"wxRadioBox"}),
    "listbox": ("wxEVT_LISTBOX", "wxCommandEvent", {"wxListBox", "wxCheckListBox"}),
    "dclick": ("wxEVT_LISTBOX_DCLICK", "wxCommandEvent", {"wxListBox", "wxCheckListBox"}),
    "toggle": ("wxEVT_CHECKLISTBOX", "wxCommandEvent", {"wxCheckListBox"}),
    "slider": ("wxEVT_SLIDER", "wxCommandEvent", {"wxSlider"}),
    "select": ("wxEVT_LIST_ITEM_SELECTED", "wxListEvent", {"wxListCtrl", "wxgListCtrl", "unknown"}),
    "deselect": ("wxEVT_LIST_ITEM_DESELECTED", "wxListEvent", {"wxListCtrl", "wxgListCtrl", "unknown"}),
    "activate": ("wxEVT_LIST_ITEM_ACTIVATED", "wxListEvent", {"wxListCtrl", "wxgListCtrl", "unknown"}),
    "key": ("wxEVT_LIST_KEY_DOWN", "wxListEvent", {"wxListCtrl", "wxgListCtrl", "unknown"}),
    "focus": ("wxEVT_LIST_ITEM_FOCUSED", "wxListEvent", {"wxListCtrl", "wxgListCtrl", "unknown"}),
    "expand": ("wxEVT_TREE_ITEM_EXPANDED", "wxTreeEvent", {"wxTreeCtrl"}),
    "stateclick": ("wxEVT_TREE_STATE_IMAGE_CLICK", "wxTreeEvent", {"wxTreeCtrl"}),
    "page": ("wxEVT_NOTEBOOK_PAGE_CHANGED", "wxBookCtrlEvent", {"wxNotebook"}),
    "spin": ("wxEVT_SPINCTRL", "wxSpinEvent", {"wxSpinCtrl"}),
    "colour": ("wxEVT_COLOURPICKER_CHANGED", "wxColourPickerEvent", {"wxColourPickerCtrl"}),
    "closed": ("wxEVT_WINDOW_MODAL_DIALOG_CLOSED", "wxWindowModalDialogEvent", set()),
}
HANDLER_RE = re.compile(r"^On[A-Za-z0-9_]+$|^Tree[A-Za-z]+$")
CONTROL_FLAGS = {"hidden", "disabled", "default", "password", "group"}
TOOL_KEYS = {"label", "bitmap", "tip", "longhelp", "large"}
WINDOW_KEYS = {"subclass", "style", "load", "parent", "title", "size", "bitmapsize", "copy", "omit",
               "closed", "rename"}
FONTS = {"heading", "bold", "large", "small", "small_bold"}
ICON_TYPES = {"rgba", "rgb", "palette"}
# Windows that carry no close button of their own.
NO_CLOSE = {"DLG_Upgrade", "DLG_Question", "DLG_BitmapHost"}
CLOSE_OTHER_NAMES = {"project_options_close", "dl_close_download", "dl_close_type", "dl_close_naming"}
# The two bitmap buttons drawn without the automatic button frame.
PLAIN_BITMAP_BUTTONS = {"phase_down", "phase_up"}
NAME_RE = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")


class ManifestError(Exception):
    pass


class Node:
    """A control, a tool or a layout line of a window."""

    def __init__(self, kind, name, line):
        self.kind = kind          # class name, "tool", or a layout word
        self.name = name          # None for layout lines
        self.line = line
        self.attrs = {}
        self.choices = []
        self.columns = []         # (title, fraction)
        self.flags = set()
        self.children = []
        self.events = []          # (kind, handler)

    def is_layout(self):
        return self.kind in LAYOUTS


class Window:
    def __init__(self, name, cls, line):
        self.name = name
        self.cls = cls
        self.line = line
        self.attrs = {}
        self.shell = False
        self.children = []
        self.pending = []         # entries of controls still to come: (name, kind, handler, line)

    def controls(self):
        """The window's controls and tools in document order."""
        out = []

        def walk(nodes):
            for n in nodes:
                if not n.is_layout():
                    out.append(n)
                walk(n.children)
        walk(self.children)
        return out


class Manifest:
    def __init__(self):
        self.windows = []         # document order
        self.icons = []           # (name, width, height, type, line)
        self.lists = {}           # name -> (names, line)

    def window(self, name):
        for w in self.windows:
            if w.name == name:
                return w
        return None


# Lists that may be given in several blocks (each window's module lists the
# handlers it has built beside the others); the blocks are joined in order.
REPEATABLE_LISTS = {"built_handlers", "peek_built_handlers"}


def _fail(path, line, text):
    raise ManifestError(f"{path}:{line}: {text}")


def _tokens(path, lineno, text):
    try:
        return shlex.split(text, comments=False, posix=True)
    except ValueError as e:
        _fail(path, lineno, f"cannot read the line: {e}")


def _unescape(text):
    """'\\n' in a quoted manifest value is a line break."""
    return text.replace("\\n", "\n")


def _parse_node(path, lineno, words):
    kind = words[0]
    rest = words[1:]
    if kind in LAYOUTS:
        node = Node(kind, None, lineno)
    else:
        if kind != "tool" and kind not in KNOWN_CLASSES:
            _fail(path, lineno, f"unknown class '{kind}'")
        if not rest:
            _fail(path, lineno, f"a {kind} needs a name")
        node = Node(kind, rest[0], lineno)
        rest = rest[1:]
    keys = TOOL_KEYS if kind == "tool" else CONTROL_KEYS
    for word in rest:
        if "=" in word:
            key, value = word.split("=", 1)
            value = _unescape(value)
            if key == "choice":
                node.choices.append(value)
            elif key == "on" and kind != "tool":
                ev_kind, _, handler = value.partition(":")
                if ev_kind not in EVENT_KINDS or ev_kind == "closed":
                    _fail(path, lineno, f"unknown event kind '{ev_kind}'")
                if not HANDLER_RE.match(handler):
                    _fail(path, lineno, f"'{handler}' is not a handler name (On...)")
                if kind not in EVENT_KINDS[ev_kind][2]:
                    _fail(path, lineno, f"a {kind} raises no '{ev_kind}' event")
                node.events.append((ev_kind, handler))
            elif key == "column":
                title, _, frac = value.rpartition("/")
                try:
                    node.columns.append((title, float(frac)))
                except ValueError:
                    _fail(path, lineno, f"column '{value}' needs 'Title/fraction'")
            elif key in keys or (kind in LAYOUTS and key == ("size" if kind == "spacer" else "label")):
                if key in node.attrs:
                    _fail(path, lineno, f"'{key}' given twice")
                node.attrs[key] = value
            else:
                _fail(path, lineno, f"unknown key '{key}' for {kind}")
        elif kind == "tool" and word == "toggle":
            node.flags.add(word)
        elif word in CONTROL_FLAGS and kind != "tool":
            node.flags.add(word)
        else:
            _fail(path, lineno, f"unknown word '{word}'")
    return node


def _parse_pending_entry(path, lineno, words, window):
    """`entry NAME KIND:HANDLER...`: table entries of a shell's control that
    is still to come (they answer to its name once it exists)."""
    if not window.shell:
        _fail(path, lineno, "only a shell window holds entries of controls still to come")
    if len(words) < 3 or not NAME_RE.match(words[1]):
        _fail(path, lineno, "entry needs: entry NAME KIND:HANDLER...")
    for word in words[2:]:
        ev_kind, _, handler = word.partition(":")
        if ev_kind not in EVENT_KINDS or ev_kind == "closed":
            _fail(path, lineno, f"unknown event kind '{ev_kind}'")
        if not HANDLER_RE.match(handler):
            _fail(path, lineno, f"'{handler}' is not a handler name (On...)")
        window.pending.append((words[1], ev_kind, handler, lineno))


def read_manifest(path):
    m = Manifest()
    stack = []                    # (indent, children list)
    current = None
    current_list = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for lineno, raw in enumerate(lines, 1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        if "\t" in raw:
            _fail(path, lineno, "indent with blanks, not tabs")
        indent = len(raw) - len(raw.lstrip(" "))
        words = _tokens(path, lineno, raw.strip())
        if indent == 0:
            current = None
            current_list = None
            head = words[0]
            if head == "window":
                if len(words) < 3:
                    _fail(path, lineno, "window needs a name and a class")
                w = Window(words[1], words[2], lineno)
                if w.cls not in WINDOW_CLASSES:
                    _fail(path, lineno, f"unknown window class '{w.cls}'")
                for word in words[3:]:
                    if word == "shell":
                        w.shell = True
                        continue
                    key, eq, value = word.partition("=")
                    if not eq or key not in WINDOW_KEYS:
                        _fail(path, lineno, f"unknown window word '{word}'")
                    w.attrs[key] = value
                m.windows.append(w)
                current = w
                stack = [(0, w.children)]
            elif head == "icon":
                if len(words) != 4 or not re.match(r"^\d+x\d+$", words[2]) or words[3] not in ICON_TYPES:
                    _fail(path, lineno, "icon needs: icon NAME WIDTHxHEIGHT rgba|rgb|palette")
                wd, ht = (int(v) for v in words[2].split("x"))
                m.icons.append((words[1], wd, ht, words[3], lineno))
            elif head == "list":
                if len(words) != 2:
                    _fail(path, lineno, "list needs a name")
                if words[1] in m.lists and words[1] in REPEATABLE_LISTS:
                    current_list = m.lists[words[1]][0]
                elif words[1] in m.lists:
                    _fail(path, lineno, f"list '{words[1]}' given twice")
                else:
                    current_list = []
                    m.lists[words[1]] = (current_list, lineno)
            else:
                _fail(path, lineno, f"unknown line '{head}'")
            continue
        if current_list is not None:
            current_list.extend((name, lineno) for name in words)
            continue
        if current is None:
            _fail(path, lineno, "an indented line outside a window or list")
        while stack and stack[-1][0] >= indent:
            stack.pop()
        if not stack:
            _fail(path, lineno, "indented less than its window's controls")
        if words[0] == "entry":
            _parse_pending_entry(path, lineno, words, current)
            continue
        node = _parse_node(path, lineno, words)
        stack[-1][1].append(node)
        stack.append((indent, node.children))
    _expand_copies(path, m)
    check(path, m)
    return m


def _expand_copies(path, m):
    import copy
    for w in m.windows:
        src_name = w.attrs.get("copy")
        if not src_name:
            continue
        src = m.window(src_name)
        if src is None or src.attrs.get("copy"):
            _fail(path, w.line, f"copy of unknown window '{src_name}'")
        omit = set(filter(None, w.attrs.get("omit", "").split(",")))

        def prune(nodes):
            kept = []
            for n in nodes:
                if n.name in omit:
                    omit.discard(n.name)
                    continue
                n.children = prune(n.children)
                kept.append(n)
            return kept
        w.children = prune(copy.deepcopy(src.children))
        old, _, new = w.attrs.get("rename", "").partition(":")
        if old:
            def rename(nodes):
                for n in nodes:
                    n.events = [(k, h.replace(old, new, 1)) for k, h in n.events]
                    rename(n.children)
            rename(w.children)
        if omit:
            _fail(path, w.line, f"omitted control(s) not in '{src_name}': {', '.join(sorted(omit))}")


def _bitmap_button_style(node):
    return node.attrs.get("style", "wxBU_AUTODRAW")


def _check_row_families(path, w):
    """Controls named PREFIX_1, PREFIX_2 ... are the rows of one family: they
    run from 1 without a gap or a repeated number."""
    families = {}
    for c in w.controls():
        match = re.match(r"^(.+_)(\d+)$", c.name or "")
        if match and match.group(1) != "label_":
            families.setdefault(match.group(1), []).append((int(match.group(2)), c.line))
    for prefix, rows in families.items():
        numbers = sorted(n for n, _ in rows)
        if numbers[0] != 1 or numbers == list(range(1, len(numbers) + 1)):
            continue
        seen = set()
        for n, line in rows:
            if n in seen:
                _fail(path, line, f"row family '{prefix}N' of {w.name} repeats {n}")
            seen.add(n)
        missing = next(n for n in range(1, numbers[-1] + 1) if n not in seen)
        _fail(path, rows[-1][1], f"row family '{prefix}N' of {w.name} has no row {missing}")


def check(path, m):
    icons = {}
    for name, wd, ht, kind, line in m.icons:
        if name in icons:
            _fail(path, line, f"icon '{name}' given twice")
        if not re.match(r"^[0-9A-Za-z_]+$", name):
            _fail(path, line, f"bad icon name '{name}'")
        icons[name] = (wd, ht, kind)
    used = set()
    names = set()
    for w in m.windows:
        if w.name in names:
            _fail(path, w.line, f"window '{w.name}' given twice")
        _check_row_families(path, w)
        names.add(w.name)
        load = w.attrs.get("load")
        if load not in LOAD_CLASSES:
            _fail(path, w.line, f"window '{w.name}' needs load= one of {', '.join(sorted(LOAD_CLASSES))}")
        if "parent" not in w.attrs:
            _fail(path, w.line, f"window '{w.name}' needs parent=")
        if (w.cls == "wxToolBar") != (load == "toolbar"):
            _fail(path, w.line, f"'{w.name}': only toolbars load as toolbar")
        seen = {}
        has_close = False
        for n in w.controls():
            if n.kind == "tool":
                if w.cls != "wxToolBar":
                    _fail(path, n.line, "a tool outside a toolbar")
            elif w.cls == "wxToolBar":
                _fail(path, n.line, "a toolbar holds only tools")
            if n.name != "-":
                if not NAME_RE.match(n.name):
                    _fail(path, n.line, f"bad name '{n.name}'")
                if n.name in seen:
                    _fail(path, n.line, f"duplicate name '{n.name}' in {w.name} (first on line {seen[n.name]})")
                seen[n.name] = n.line
            elif n.kind != "wxStaticText":
                _fail(path, n.line, "only plain labels may go without a name")
            for key in ("bitmap", "disabled_bitmap"):
                icon = n.attrs.get(key)
                if icon is None:
                    continue
                if icon not in icons:
                    _fail(path, n.line, f"unknown icon '{icon}'")
                used.add(icon)
            if n.kind in ("wxBitmapButton", "tool") and "bitmap" not in n.attrs:
                _fail(path, n.line, f"{n.kind} '{n.name}' needs a bitmap")
            if "font" in n.attrs and n.attrs["font"] not in FONTS:
                _fail(path, n.line, f"unknown font '{n.attrs['font']}'")
            if n.columns and n.kind not in ("wxListCtrl", "wxgListCtrl"):
                _fail(path, n.line, "columns belong to list controls")
            if n.choices and n.kind not in ("wxRadioBox", "wxListBox", "wxChoice", "wxCheckListBox"):
                _fail(path, n.line, f"a {n.kind} has no choices")
            for c in n.choices:
                if any(ch in c for ch in "_&\\\n"):
                    _fail(path, n.line, f"choice '{c}' holds '_', '&', '\\' or a line break")
            # Conventions every window follows.
            is_close_name = n.name.startswith("ID_close_") or n.name in CLOSE_OTHER_NAMES
            if is_close_name:
                if n.kind != "wxBitmapButton" or n.attrs.get("bitmap") != "close":
                    _fail(path, n.line, f"close button '{n.name}' must be a wxBitmapButton with the close icon")
                has_close = True
            elif n.attrs.get("bitmap") == "close":
                _fail(path, n.line, f"the close icon on '{n.name}', which is not named ID_close_...")
            is_help = n.name.startswith("ID_") and n.name.endswith("_help")
            if is_help != (n.kind == "wxBitmapButton" and n.attrs.get("bitmap") == "button_help"):
                _fail(path, n.line, f"'{n.name}': help buttons are bitmap buttons named ID_..._help with the button_help icon")
            is_pd = n.name.endswith("_pd")
            if is_pd != (n.kind == "wxBitmapButton" and n.attrs.get("bitmap") == "pulldown"):
                _fail(path, n.line, f"'{n.name}': pull-down buttons are bitmap buttons named ..._pd with the pulldown icon")
            if n.kind == "wxBitmapButton":
                plain = n.name in PLAIN_BITMAP_BUTTONS
                style = _bitmap_button_style(n)
                if plain and style != "none":
                    _fail(path, n.line, f"'{n.name}' is drawn without wxBU_AUTODRAW: style=none")
                if not plain and style != "wxBU_AUTODRAW":
                    _fail(path, n.line, f"bitmap button '{n.name}' must have the style wxBU_AUTODRAW")
            if "password" in n.flags and n.kind != "wxTextCtrl":
                _fail(path, n.line, "only text fields hold passwords")
            if n.kind == "wxTextCtrl" and "password" in n.name.lower() and "password" not in n.flags:
                _fail(path, n.line, f"text field '{n.name}' holds a password: flag it password")
            if "group" in n.flags and n.kind != "wxRadioButton":
                _fail(path, n.line, "only radio buttons start a group")
        if w.cls != "wxToolBar" and w.name not in NO_CLOSE and not has_close:
            _fail(path, w.line, f"window '{w.name}' has no close button (ID_close_...)")
        if w.name in NO_CLOSE and has_close:
            _fail(path, w.line, f"window '{w.name}' carries no close button")
    for w in m.windows:
        parent = w.attrs["parent"]
        if parent not in ("frame", "peek", "none") and m.window(parent) is None:
            _fail(path, w.line, f"unknown parent '{parent}'")
    _check_events(path, m)
    for name, _, _, _, line in m.icons:
        if name not in used:
            _fail(path, line, f"icon '{name}' is used by no window")
    _check_lists(path, m)


def _check_lists(path, m):
    for need in ("members", "load_order", "hide_close"):
        if need not in m.lists:
            _fail(path, 0, f"the list '{need}' is missing")
    frame_windows = [w.name for w in m.windows
                     if w.attrs["parent"] not in ("peek",) and w.attrs["load"] in ("KendavorDialog", "KendavorModeless")]
    order, _ = m.lists["load_order"]
    loaded = {}
    for name, line in order:
        w = m.window(name)
        if w is None:
            _fail(path, line, f"unknown window '{name}'")
        if name in loaded:
            _fail(path, line, f"'{name}' loaded twice")
        parent = w.attrs["parent"]
        if parent not in ("frame",) and parent not in loaded:
            _fail(path, line, f"'{name}' is loaded before its parent '{parent}'")
        loaded[name] = w
    missing = [n for n in frame_windows if n not in loaded]
    if missing:
        _fail(path, m.lists["load_order"][1], f"not loaded: {', '.join(missing)}")
    members, _ = m.lists["members"]
    seen = set()
    for name, line in members:
        if ":" in name:
            ctype, field = name.split(":", 1)
            if ctype not in ("int32_t", "uint8_t") or not NAME_RE.match(field):
                _fail(path, line, f"a plain member is int32_t:NAME or uint8_t:NAME, not '{name}'")
            continue
        w = m.window(name)
        if w is None or w.attrs["load"] not in ("KendavorDialog", "KendavorModeless", "none"):
            _fail(path, line, f"'{name}' is not a window of the main frame")
        if name in seen:
            _fail(path, line, f"member '{name}' given twice")
        seen.add(name)
    missing = [n for n in frame_windows if n not in seen]
    if missing:
        _fail(path, m.lists["members"][1], f"no member for: {', '.join(missing)}")
    for name, line in m.lists["hide_close"][0]:
        owners = [w.name for w in loaded.values() if any(c.name == name for c in w.controls())]
        if len(owners) != 1:
            _fail(path, line, f"close button '{name}' must be in exactly one loaded window, found {owners}")


def dispatch_entries(m):
    """The entries of the four window classes' tables: (class, window,
    control, kind, handler, line), the closed entry on the window's name."""
    out = []
    for w in m.windows:
        cls = w.attrs.get("load")
        if cls not in ("KendavorDialog", "KendavorModeless", "PeekDialog", "PeekModeless"):
            continue
        for n in w.controls():
            for kind, handler in n.events:
                out.append((cls, w.name, n.name, kind, handler, n.line))
        for name, kind, handler, line in w.pending:
            out.append((cls, w.name, name, kind, handler, line))
        if "closed" in w.attrs:
            out.append((cls, w.name, w.name, "closed", w.attrs["closed"], w.line))
    return out


def _check_events(path, m):
    seen = {}
    kinds = {}
    for w in m.windows:
        names = {c.name for c in w.controls()}
        for name, _, _, line in w.pending:
            if name in names:
                _fail(path, line, f"'{name}' is a control of {w.name}: give it on=KIND:HANDLER instead")
        if "closed" in w.attrs:
            if w.cls != "wxDialog":
                _fail(path, w.line, "only dialogs have a closed entry")
            if not HANDLER_RE.match(w.attrs["closed"]):
                _fail(path, w.line, f"'{w.attrs['closed']}' is not a handler name (On...)")
    for cls, window, control, kind, handler, line in dispatch_entries(m):
        key = (cls, kind, control)
        if key in seen:
            _fail(path, line, f"{cls} has two '{kind}' entries for '{control}' ({seen[key]} and {window})")
        seen[key] = window
        frame = "PeekFrame" if cls.startswith("Peek") else "KendavorFrame"
        event_class = EVENT_KINDS[kind][1]
        prev = kinds.setdefault((frame, handler), event_class)
        if prev != event_class:
            _fail(path, line, f"'{handler}' would take both {prev} and {event_class}")


def hide_close_owner(m, name):
    """The loaded window that holds the close button `name`."""
    for wname, _ in m.lists["load_order"][0]:
        w = m.window(wname)
        if any(c.name == name for c in w.controls()):
            return wname
    return None
