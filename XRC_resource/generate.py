#!/usr/bin/env python3
"""Writes the XRC document and the C++ tables of the user interface from
XRC_resource/manifest.txt.

usage: generate.py MANIFEST OUTDIR

OUTDIR/kendavor_fixed.xrc        the document (bitmaps as ./icons/NAME.png)
OUTDIR/NAME.window.xrc           each top-level object of the document alone,
                                 as the program embeds and loads them (one
                                 when its window is first made)
OUTDIR/ui_manifest_tables.cpp    the windows, controls, tools, columns, icons,
                                 load order and close buttons as C++ tables
OUTDIR/ui_frame_members.inc      the main frame's window members, in order
OUTDIR/ui_frame_member_table.inc {name, slots} rows of the same members
OUTDIR/ui_frame_handlers.inc     the main frame's handlers (built or not)
OUTDIR/ui_peek_handlers.inc      the same of the Peek frame
OUTDIR/ui_forwarders_CLASS.inc   the forwarders of each generic window class
OUTDIR/ui_dispatch.cpp           the four event tables, the forwarders, the
                                 stubs of the handlers not built, and the
                                 table of every entry for the tests

A file is replaced only when its text changes, and only after the whole
manifest has been read and checked: a broken manifest leaves the last good
outputs and fails with "manifest.txt:LINE: what is wrong".
"""

import os
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from manifest import EVENT_KINDS, ManifestError, dispatch_entries, hide_close_owner, read_manifest  # noqa: E402

# The ending of each window's own document.
WINDOW_DOCUMENT = ".window.xrc"
MNEMONIC_LABELS = {"wxButton", "wxCheckBox", "wxRadioButton", "wxRadioBox", "wxStaticText", "tool"}
PNG_COLOR_TYPES = {"rgba": 6, "rgb": 2, "palette": 3}


def xrc_text(text, mnemonics):
    """A text as the XRC reader expects it: '_' starts a mnemonic, so a real
    one is doubled; '&' is doubled where the control reads mnemonics; a line
    break is written as \\n."""
    out = text.replace("\\", "\\\\").replace("_", "__").replace("\n", "\\n")
    if mnemonics:
        out = out.replace("&", "&&")
    return out


def icon_path(name):
    return f"./icons/{name}.png"


def control_style(n):
    parts = []
    style = n.attrs.get("style")
    if n.kind == "wxBitmapButton":
        style = style or "wxBU_AUTODRAW"
        if style == "none":
            style = None
    elif n.kind == "wxRadioBox":
        style = style or "wxRA_SPECIFY_ROWS"
    elif n.kind == "wxStaticLine":
        style = style or "wxLI_HORIZONTAL"
    if style:
        parts.append(style)
    if "password" in n.flags:
        parts.append("wxTE_PASSWORD")
    if "group" in n.flags:
        parts.append("wxRB_GROUP")
    return "|".join(parts)


class XrcWriter:
    def __init__(self):
        self.lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<resource version="2.3.0.1">']

    def put(self, depth, text):
        self.lines.append("    " * depth + text)

    def prop(self, depth, tag, value):
        self.put(depth, f"<{tag}>{escape(value)}</{tag}>")

    def window(self, w):
        cls = w.cls
        sub = w.attrs.get("subclass")
        head = f'<object class="{cls}" name="{w.name}"'
        if sub:
            head += f' subclass="{sub}"'
        self.put(1, head + ">")
        if cls == "wxToolBar":
            self.prop(2, "style", w.attrs["style"])
            self.prop(2, "bitmapsize", w.attrs.get("bitmapsize", "32,32"))
            for t in w.children:
                self.tool(2, t)
        else:
            self.prop(2, "style", w.attrs["style"])
            if "title" in w.attrs:
                self.prop(2, "title", xrc_text(w.attrs["title"], False))
            if "size" in w.attrs:
                self.prop(2, "size", w.attrs["size"])
            self.sizer(2, "wxVERTICAL", w.children)
        self.put(1, "</object>")

    def tool(self, depth, t):
        self.put(depth, f'<object class="tool" name="{t.name}">')
        self.prop(depth + 1, "label", xrc_text(t.attrs.get("label", ""), True))
        self.prop(depth + 1, "bitmap", icon_path(t.attrs["bitmap"]))
        if "tip" in t.attrs:
            self.prop(depth + 1, "tooltip", xrc_text(t.attrs["tip"], False))
        if "longhelp" in t.attrs:
            self.prop(depth + 1, "longhelp", xrc_text(t.attrs["longhelp"], False))
        if "toggle" in t.flags:
            self.prop(depth + 1, "toggle", "1")
        self.put(depth, "</object>")

    def sizer(self, depth, orient, nodes, label=None):
        if label is None:
            self.put(depth, '<object class="wxBoxSizer">')
        else:
            self.put(depth, '<object class="wxStaticBoxSizer">')
            self.prop(depth + 1, "label", xrc_text(label, True))
        self.prop(depth + 1, "orient", orient)
        for n in nodes:
            self.item(depth + 1, n)
        self.put(depth, "</object>")

    def item(self, depth, n):
        if n.kind == "spacer":
            self.put(depth, '<object class="spacer">')
            self.prop(depth + 1, "size", n.attrs.get("size", "0,0"))
            self.put(depth, "</object>")
            return
        self.put(depth, '<object class="sizeritem">')
        grows = n.kind in ("wxListCtrl", "wxgListCtrl", "wxNotebook", "box")
        self.prop(depth + 1, "option", "0")
        self.prop(depth + 1, "flag", "wxALL|wxEXPAND" if grows else "wxALL")
        self.prop(depth + 1, "border", "3")
        if n.kind == "row":
            self.sizer(depth + 1, "wxHORIZONTAL", n.children)
        elif n.kind == "col":
            self.sizer(depth + 1, "wxVERTICAL", n.children)
        elif n.kind == "box":
            self.sizer(depth + 1, "wxVERTICAL", n.children, n.attrs.get("label", ""))
        else:
            self.control(depth + 1, n)
        self.put(depth, "</object>")

    def control(self, depth, n):
        sub = n.attrs.get("subclass")
        sub_attr = f' subclass="{sub}"' if sub else ""
        self.put(depth, f'<object class="{n.kind}" name="{n.name}"{sub_attr}>')
        d = depth + 1
        if "label" in n.attrs:
            self.prop(d, "label", xrc_text(n.attrs["label"], n.kind in MNEMONIC_LABELS))
        if "bitmap" in n.attrs:
            self.prop(d, "bitmap", icon_path(n.attrs["bitmap"]))
        if "disabled_bitmap" in n.attrs:
            self.prop(d, "disabled", icon_path(n.attrs["disabled_bitmap"]))
        if n.choices:
            if n.kind == "wxRadioBox":
                self.prop(d, "selection", "0")
            self.put(d, "<content>")
            for c in n.choices:
                self.prop(d + 1, "item", c)
            self.put(d, "</content>")
        if "dimension" in n.attrs:
            self.prop(d, "dimension", n.attrs["dimension"])
        for key in ("value", "min", "max"):
            if key in n.attrs:
                self.prop(d, key, n.attrs[key])
        if "size" in n.attrs:
            self.prop(d, "size", n.attrs["size"])
        style = control_style(n)
        if style:
            self.prop(d, "style", style)
        if "tip" in n.attrs:
            self.prop(d, "tooltip", xrc_text(n.attrs["tip"], False))
        if "default" in n.flags:
            self.prop(d, "default", "1")
        if "hidden" in n.flags:
            self.prop(d, "hidden", "1")
        if "disabled" in n.flags:
            self.prop(d, "enabled", "0")
        pages = [c for c in n.children if c.kind == "page"]
        for i, page in enumerate(pages, 1):
            self.put(d, '<object class="notebookpage">')
            self.prop(d + 1, "label", xrc_text(page.attrs.get("label", ""), True))
            self.put(d + 1, f'<object class="wxPanel" name="{n.name}_pane_{i}">')
            self.sizer(d + 2, "wxVERTICAL", page.children)
            self.put(d + 1, "</object>")
            self.put(d, "</object>")
        # A panel shown or hidden as a whole holds its controls in a sizer.
        if n.kind == "wxPanel" and n.children:
            self.sizer(d, "wxVERTICAL", n.children)
        self.put(depth, "</object>")

    def text(self):
        return "\n".join(self.lines + ["</resource>"]) + "\n"


def name_plain_labels(m):
    """Plain labels ('-') get the names label_1, label_2 ... of their window."""
    for w in m.windows:
        taken = {c.name for c in w.controls()}
        count = 0
        for c in w.controls():
            if c.name == "-":
                while True:
                    count += 1
                    name = f"label_{count}"
                    if name not in taken:
                        break
                c.name = name
                taken.add(name)


def c_str(text):
    if text is None:
        return "nullptr"
    out = []
    for ch in text.encode("utf-8"):
        c = chr(ch)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif 32 <= ch < 127:
            out.append(c)
        else:
            out.append(f"\\{ch:03o}")
    return '"' + "".join(out) + '"'


def b(flag):
    return "true" if flag else "false"


def cpp_tables(m):
    out = ["// Generated by XRC_resource/generate.py from XRC_resource/manifest.txt: do not edit.",
           '#include "XRC_resource/ui_manifest.h"', ""]
    out.append("const ui_window_entry ui_windows[] = {")
    for w in m.windows:
        a = w.attrs
        out.append(f"    {{{c_str(w.name)}, {c_str(w.cls)}, {c_str(a.get('subclass'))}, {c_str(a['load'])}, "
                   f"{c_str(a['parent'])}, {c_str(a.get('style'))}, {c_str(a.get('title'))}, {b(w.shell)}}},")
    out.append("};")
    out.append(f"const int ui_window_count = {len(m.windows)};")
    out.append("")
    out.append("const ui_control_entry ui_controls[] = {")
    tools = []
    columns = []
    count = 0
    for w in m.windows:
        for n in w.controls():
            if n.kind == "tool":
                tools.append((w, n))
                continue
            count += 1
            a = n.attrs
            has_range = "min" in a and "max" in a
            out.append(
                f"    {{{c_str(w.name)}, {c_str(n.name)}, {c_str(n.kind)}, {c_str(a.get('label'))}, "
                f"{c_str(chr(10).join(n.choices)) if n.choices else 'nullptr'}, {len(n.choices)}, "
                f"{c_str(a.get('tip'))}, {c_str(a.get('bitmap'))}, {c_str(a.get('disabled_bitmap'))}, "
                f"{c_str(control_style(n))}, {c_str(a.get('font'))}, "
                f"{int(a.get('value', 0))}, {int(a.get('min', 0))}, {int(a.get('max', 0))}, {b(has_range)}, "
                f"{b('hidden' in n.flags)}, {b('disabled' in n.flags)}, {b('default' in n.flags)}, "
                f"{b('password' in n.flags)}, {b('group' in n.flags)}}},")
            for title, frac in n.columns:
                columns.append((w.name, n.name, title, frac))
    out.append("};")
    out.append(f"const int ui_control_count = {count};")
    out.append("")
    out.append("const ui_tool_entry ui_tools[] = {")
    for w, t in tools:
        a = t.attrs
        out.append(f"    {{{c_str(w.name)}, {c_str(t.name)}, {c_str(a.get('label'))}, {c_str(a['bitmap'])}, "
                   f"{c_str(a.get('tip'))}, {c_str(a.get('longhelp'))}, {c_str(a.get('large'))}, "
                   f"{b('toggle' in t.flags)}}},")
    out.append("};")
    out.append(f"const int ui_tool_count = {len(tools)};")
    out.append("")
    out.append("const ui_column_entry ui_columns[] = {")
    for wn, ln, title, frac in columns:
        out.append(f"    {{{c_str(wn)}, {c_str(ln)}, {c_str(title)}, {frac!r}}},")
    out.append("};")
    out.append(f"const int ui_column_count = {len(columns)};")
    out.append("")
    out.append("const ui_icon_entry ui_icons[] = {")
    for name, wd, ht, kind, _ in m.icons:
        out.append(f"    {{{c_str(name)}, {wd}, {ht}, {PNG_COLOR_TYPES[kind]}}},")
    out.append("};")
    out.append(f"const int ui_icon_count = {len(m.icons)};")
    out.append("")
    order = [name for name, _ in m.lists["load_order"][0]]
    out.append("const char* const ui_load_order[] = {")
    out.extend(f"    {c_str(n)}," for n in order)
    out.append("};")
    out.append(f"const int ui_load_order_count = {len(order)};")
    out.append("")
    out.append("const ui_hide_close_entry ui_hide_close[] = {")
    hide = [name for name, _ in m.lists["hide_close"][0]]
    for n in hide:
        out.append(f"    {{{c_str(hide_close_owner(m, n))}, {c_str(n)}}},")
    out.append("};")
    out.append(f"const int ui_hide_close_count = {len(hide)};")
    return "\n".join(out) + "\n"


def member_files(m):
    """The main frame's window members in declaration order, each made from
    the resources when it is first used (app/ui_window_member.h; the frame
    declares `ui_loader` before them), and the rows that name them for the
    loader. A "TYPE:NAME" entry of the members list is a plain field of that
    type."""
    head = "// Generated by XRC_resource/generate.py from XRC_resource/manifest.txt: do not edit.\n"
    decl = [head]
    table = [head]
    table_of = [head]
    for name, _ in m.lists["members"][0]:
        if ":" in name:
            ctype, field = name.split(":", 1)
            decl.append(f"{ctype} {field} = 0;\n")
            continue
        w = m.window(name)
        cls = "KendavorModeless" if w.cls == "wxFrame" else "KendavorDialog"
        decl.append(f'ui_window_member<{cls}> {name}{{&ui_loader, "{name}"}};\n')
        if cls == "KendavorModeless":
            table.append(f'{{"{name}", nullptr, {name}.slot()}},\n')
            table_of.append(f'{{"{name}", nullptr, KD_MEMBER({name}).slot()}},\n')
        else:
            table.append(f'{{"{name}", {name}.slot(), nullptr}},\n')
            table_of.append(f'{{"{name}", KD_MEMBER({name}).slot(), nullptr}},\n')
    return "".join(decl), "".join(table), "".join(table_of)


EVENT_MACROS = {
    "button": "EVT_BUTTON", "check": "EVT_CHECKBOX", "text": "EVT_TEXT", "enter": "EVT_TEXT_ENTER",
    "choice": "EVT_CHOICE", "radio": "EVT_RADIOBUTTON", "radiobox": "EVT_RADIOBOX",
    "listbox": "EVT_LISTBOX", "dclick": "EVT_LISTBOX_DCLICK", "toggle": "EVT_CHECKLISTBOX",
    "slider": "EVT_SLIDER", "select": "EVT_LIST_ITEM_SELECTED", "deselect": "EVT_LIST_ITEM_DESELECTED",
    "activate": "EVT_LIST_ITEM_ACTIVATED", "key": "EVT_LIST_KEY_DOWN", "focus": "EVT_LIST_ITEM_FOCUSED",
    "expand": "EVT_TREE_ITEM_EXPANDED", "stateclick": "EVT_TREE_STATE_IMAGE_CLICK",
    "page": "EVT_NOTEBOOK_PAGE_CHANGED", "spin": "EVT_SPINCTRL", "colour": "EVT_COLOURPICKER_CHANGED",
    "closed": "EVT_WINDOW_MODAL_DIALOG_CLOSED",
}
HANDLER_CASTS = {
    "wxCommandEvent": "wxCommandEventHandler", "wxListEvent": "wxListEventHandler",
    "wxTreeEvent": "wxTreeEventHandler", "wxBookCtrlEvent": "wxBookCtrlEventHandler",
    "wxSpinEvent": "wxSpinEventHandler", "wxColourPickerEvent": "wxColourPickerEventHandler",
    "wxWindowModalDialogEvent": "wxWindowModalDialogEventHandler",
}
CLASSES = ("KendavorDialog", "KendavorModeless", "PeekDialog", "PeekModeless")
# The main frame's own entries: kind -> (table macro, event class).
FRAME_KINDS = {
    "menu": ("EVT_MENU", "wxCommandEvent"), "timer": ("EVT_TIMER", "wxTimerEvent"),
    "size": ("EVT_SIZE", "wxSizeEvent"), "move": ("EVT_MOVE", "wxMoveEvent"),
    "iconize": ("EVT_ICONIZE", "wxIconizeEvent"), "end_session": ("EVT_END_SESSION", "wxCloseEvent"),
    "idle": ("EVT_IDLE", "wxIdleEvent"), "close": ("EVT_CLOSE", "wxCloseEvent"),
    "char": ("EVT_CHAR", "wxKeyEvent"), "key_down": ("EVT_KEY_DOWN", "wxKeyEvent"),
    "key_up": ("EVT_KEY_UP", "wxKeyEvent"),
}
# The program's fixed window ids: context-menu commands, timers and the
# toolbar's sheet-name text. They are held from the start so that no XRC
# name is given one of them.
FIXED_ID_RANGES = ((-31999, 64), (-31799, 16), (-31780, 1))
# The one forwarder that does nothing while its window has no owner.
OWNER_CHECKED = {"OnShare_PageChanged"}


def dispatch_files(m):
    """The dispatch tables of the four window classes with their forwarders,
    the frames' handler declarations and the stubs of the handlers not built."""
    head = "// Generated by XRC_resource/generate.py from XRC_resource/manifest.txt: do not edit.\n"
    built = {name for name, _ in m.lists.get("built_handlers", ([], 0))[0]}
    entries = dispatch_entries(m)
    handlers = {"KendavorFrame": {}, "PeekFrame": {}}   # name -> event class, first-seen order
    forwarders = {c: {} for c in CLASSES}
    for cls, window, control, kind, handler, _ in entries:
        ev = EVENT_KINDS[kind][1]
        frame = "PeekFrame" if cls.startswith("Peek") else "KendavorFrame"
        handlers[frame].setdefault(handler, ev)
        forwarders[cls].setdefault(handler, ev)
    built_of = {"KendavorFrame": built,
                "PeekFrame": {name for name, _ in m.lists.get("peek_built_handlers", ([], 0))[0]}}
    # Each frame's own table, from its list: KIND:ID:HANDLER.
    frame_entries = {"KendavorFrame": [], "PeekFrame": []}
    quiet = {"KendavorFrame": set(), "PeekFrame": set()}
    for frame, list_name in (("KendavorFrame", "frame_table"), ("PeekFrame", "peek_frame_table")):
        for word, line in m.lists.get(list_name, ([], 0))[0]:
            kind, ident, handler = word.split(":")
            frame_entries[frame].append((kind, ident, handler))
            # Stand-ins of the window's own frequent events pass them on to
            # the toolkit (which lays out the canvas) and write nothing.
            if kind in ("size", "move", "iconize", "idle", "char", "key_down", "key_up"):
                quiet[frame].add(handler)
            handlers[frame].setdefault(handler, FRAME_KINDS[kind][1])
    files = {}
    for frame, inc in (("KendavorFrame", "ui_frame_handlers.inc"), ("PeekFrame", "ui_peek_handlers.inc")):
        lines = [head]
        for h, ev in handlers[frame].items():
            lines.append(f"void {h}({ev}& event);\n")
        files[inc] = "".join(lines)
    for cls in CLASSES:
        lines = [head]
        for h, ev in forwarders[cls].items():
            lines.append(f"void {h}({ev}& event);\n")
        if cls == "KendavorModeless":
            lines.append("void OnModelessMove(wxMoveEvent& event);\n")
            lines.append("void OnModelessClose(wxCloseEvent& event);\n")
        if cls == "PeekModeless":
            lines.append("void OnPeekModelessMove(wxMoveEvent& event);\n")
            lines.append("void OnPeekModelessClose(wxCloseEvent& event);\n")
        files[f"ui_forwarders_{cls}.inc"] = "".join(lines)
    cpp = [head, '#include "app/kendavor_dialog.h"\n#include "app/kendavor_frame.h"\n',
           '#include "app/peek_frame_header.h"\n#include "XRC_resource/ui_dispatch.h"\n',
           '#include "core/report_log.h"\n\n',
           "#include <wx/bookctrl.h>\n#include <wx/clrpicker.h>\n#include <wx/listctrl.h>\n",
           "#include <wx/spinctrl.h>\n#include <wx/timer.h>\n#include <wx/treectrl.h>\n#include <wx/xrc/xmlres.h>\n\n#include <vector>\n\n"]
    cpp.append("namespace {\n\n// Held for the whole run, before any XRC name is looked up below.\n")
    cpp.append("struct fixed_ids {\n    std::vector<wxWindowIDRef> held;\n    fixed_ids()\n    {\n")
    for first, count in FIXED_ID_RANGES:
        cpp.append(f"        for (int id = {first}; id < {first + count}; id++)\n            held.emplace_back(id);\n")
    cpp.append("    }\n} fixed_ids_held;\n\n} // namespace\n\n")
    for cls in CLASSES:
        for h, ev in forwarders[cls].items():
            if h in OWNER_CHECKED:
                body = f"if (owner) owner->{h}(event);"
            else:
                body = f"owner->{h}(event);"
            cpp.append(f"void {cls}::{h}({ev}& event) {{ {body} }}\n")
    cpp.append("\n")
    base = {"KendavorDialog": "wxDialog", "KendavorModeless": "wxFrame", "PeekDialog": "wxDialog",
            "PeekModeless": "wxFrame"}
    for cls in CLASSES:
        cpp.append(f"wxBEGIN_EVENT_TABLE({cls}, {base[cls]})\n")
        for c, window, control, kind, handler, _ in entries:
            if c == cls:
                cpp.append(f'    {EVENT_MACROS[kind]}(XRCID("{control}"), {cls}::{handler})\n')
        if cls == "KendavorModeless":
            cpp.append("    EVT_MOVE(KendavorModeless::OnModelessMove)\n")
            cpp.append("    EVT_CLOSE(KendavorModeless::OnModelessClose)\n")
        if cls == "PeekModeless":
            cpp.append("    EVT_MOVE(PeekModeless::OnPeekModelessMove)\n")
            cpp.append("    EVT_CLOSE(PeekModeless::OnPeekModelessClose)\n")
        cpp.append("wxEND_EVENT_TABLE()\n\n")
    for frame in ("KendavorFrame", "PeekFrame"):
        cpp.append(f"wxBEGIN_EVENT_TABLE({frame}, wxFrame)\n")
        for kind, ident, handler in frame_entries[frame]:
            macro = FRAME_KINDS[kind][0]
            if ident == "any":
                cpp.append(f"    {macro}({frame}::{handler})\n")
            elif ident.lstrip("-").isdigit():
                cpp.append(f"    {macro}({ident}, {frame}::{handler})\n")
            else:
                cpp.append(f'    {macro}(XRCID("{ident}"), {frame}::{handler})\n')
        cpp.append("wxEND_EVENT_TABLE()\n\n")
    for frame in ("KendavorFrame", "PeekFrame"):
        log = "session_info.log_path" if frame == "KendavorFrame" else "(owner ? owner->session_info.log_path : nullptr)"
        for h, ev in handlers[frame].items():
            if h in built_of[frame]:
                continue
            if h in quiet[frame]:
                cpp.append(f"void {frame}::{h}({ev}& event) {{ event.Skip(); }}\n")
            else:
                cpp.append(f"void {frame}::{h}({ev}&) {{ ui_dispatch__not_built({log}, \"{h}\"); }}\n")
    cpp.append("\nconst ui_dispatch_entry ui_dispatch_entries[] = {\n")
    for cls, window, control, kind, handler, _ in entries:
        ev = EVENT_KINDS[kind][1]
        cast = HANDLER_CASTS[ev]
        cpp.append(f'    {{"{cls}", "{window}", "{control}", "{kind}", "{handler}", {EVENT_KINDS[kind][0]}, '
                   f'{cast}({cls}::{handler})}},\n')
    cpp.append("};\n")
    cpp.append(f"const int ui_dispatch_entry_count = {len(entries)};\n")
    files["ui_dispatch.cpp"] = "".join(cpp)
    return files


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    manifest_path, outdir = sys.argv[1], sys.argv[2]
    try:
        m = read_manifest(manifest_path)
    except ManifestError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    name_plain_labels(m)
    xrc = XrcWriter()
    window_documents = {}
    for w in m.windows:
        xrc.window(w)
        alone = XrcWriter()
        alone.window(w)
        window_documents[f"{w.name}{WINDOW_DOCUMENT}"] = alone.text()
    members, member_table, member_table_of = member_files(m)
    outputs = {
        "kendavor_fixed.xrc": xrc.text(),
        "ui_manifest_tables.cpp": cpp_tables(m),
        "ui_frame_members.inc": members,
        "ui_frame_member_table.inc": member_table,
        "ui_frame_member_table_of.inc": member_table_of,
    }
    outputs.update(dispatch_files(m))
    outputs.update(window_documents)
    os.makedirs(outdir, exist_ok=True)
    for name, text in outputs.items():
        write_if_changed(os.path.join(outdir, name), text)
    # A window gone from the manifest leaves no document to embed.
    for name in os.listdir(outdir):
        if name.endswith(WINDOW_DOCUMENT) and name not in window_documents:
            os.remove(os.path.join(outdir, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
