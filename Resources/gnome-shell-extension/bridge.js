// PlumLoft's eyes and hands inside GNOME Shell, which shows ordinary clients neither the window list nor a way to
// raise a window over the others. The build wraps this one file into both extension forms: the `imports` form that
// GNOME Shell 40-44 loads and the ES-module form of 45 and later; both put Gio, GLib, Meta, Shell, St, Clutter, Main,
// PanelMenu and PopupMenu in scope.
//
// D-Bus interface app.plumloft.ShellBridge1, object /app/plumloft/ShellBridge, bus name app.plumloft.ShellBridge
// on the session bus. Version 1.2 (a minor version only adds methods and signals; a client of 1.0 works unchanged):
//   GetVersion() -> (u interface, s extension)      anyone may ask; says which interface this shell speaks (its
//                                                   major version, 1)
//   GetMinorVersion() -> u                          anyone may ask; 2 here. Added in 1.1: a 1.0 extension answers
//                                                   UnknownMethod, which a client takes as minor version 0
//   Register() -> u interface                       binds the caller's unique name as the one client: only a
//                                                   connection of this user whose process runs the `plumloft`
//                                                   program, while no other registered client is still on the bus
//   GetFocus() -> (t id, s appId, s wmClass, s title, u pid)     the focused window, id 0 when none
//   ListWindows() -> a(tsssubb)  (id, appId, wmClass, title, pid, focused, minimized) of every normal window
//   Activate(t id), Minimize(t id)                  UnknownWindow error for an id that names no window
//   KeepAbove(s title) -> b      the client's own window with that title (its newest, where several have it) is
//                                made full screen on the monitor under the pointer, above the others, on every
//                                workspace, and given the focus back whenever another window takes it, until
//                                ReleaseAbove or the window closes; false when it did not appear within 15 s, or
//                                when another KeepAbove or ReleaseAbove came first
//   ReleaseAbove()
//   signal FocusChanged(t id, s appId, s wmClass, s title, u pid)  sent to the client only, a burst as one
//   signal WindowsChanged()                                         likewise, when windows appear or go
// Added in 1.1, PlumLoft's own item in the top bar, for a session where no tray shows status icons:
//   SetPanelItem(ay png, s title)     shows the item (or changes it): the picture, a PNG of at most 256 KiB, and the
//                                     title beside it (at most 64 characters, may be empty); InvalidArgs otherwise
//   RemovePanelItem()                 takes the item away
//   ShowPanelMenu(a(ss) items)        opens a menu under the item: (id, label) each, an empty label a separator
//   signal PanelItemClicked(s button, i x, i y, i width, i height)
//                                     "primary" or "secondary", with the item's place on the screen (logical pixels)
//                                     for the client to put its popover under it
//   signal PanelMenuItemChosen(s id)  a menu entry was chosen; an empty id when the menu closed without a choice
// Added in 1.2:
//   KeepAboveByClass(s wmClass) -> b  as KeepAbove, for the client's own window of that window class (a Wayland
//                                     window's app id): a title may be shared by the client's windows, a class
//                                     the client gives one window is not
//   PlaceWindow(s wmClass, i x, i y)  moves the client's own window of that class, once it shows (within 2 s), so
//                                     that its top left corner is at x, y (logical pixels), kept inside the work
//                                     area of the monitor there: a Wayland client cannot place its popover
//   GrabShowWindowKey(s accelerator) -> b   grabs the key of a GTK accelerator ("<Shift><Alt>s") for the client,
//                                     in place of the one it grabbed before; false when the Shell refused it
//                                     (another binding holds it) or the accelerator means nothing
//   ReleaseShowWindowKey()            lets the key go
//   signal ShowWindowKeyPressed()     the key was pressed; the key is let go when the client leaves the bus
// Every method but GetVersion answers AccessDenied to anyone but the registered client. The caller's name is the
// bus daemon's, which cannot be forged; the program behind it is read from the process the daemon reports. The
// extension never turns on the shell's unsafe mode and does nothing that the client did not ask for: when the
// client leaves the bus, a window kept above is let go and its top-bar item is taken away.

const BRIDGE_INTERFACE_VERSION = 1;
const BRIDGE_INTERFACE_MINOR_VERSION = 2;
const BRIDGE_EXTENSION_VERSION = '@PLUMLOFT_VERSION@';
const BRIDGE_BUS_NAME = 'app.plumloft.ShellBridge';
const BRIDGE_OBJECT_PATH = '/app/plumloft/ShellBridge';
const BRIDGE_INTERFACE = 'app.plumloft.ShellBridge1';
const BRIDGE_CLIENT_PROGRAM = 'plumloft';
// How long a window asked to be kept above, or to be placed, may take to appear.
const KEEP_ABOVE_WAIT_MS = 15000;
const PLACE_WAIT_MS = 2000;
// The top-bar item: its place in the Shell's status area, and bounds on what a client may send for it.
const PANEL_ROLE = 'plumloft-status-item';
const PANEL_ICON_MAX_BYTES = 256 * 1024;
const PANEL_TITLE_MAX_CHARS = 64;
const PANEL_MENU_MAX_ITEMS = 64;

const BRIDGE_XML = `
<node>
  <interface name="${BRIDGE_INTERFACE}">
    <method name="GetVersion">
      <arg type="u" direction="out" name="interfaceVersion"/>
      <arg type="s" direction="out" name="extensionVersion"/>
    </method>
    <method name="GetMinorVersion">
      <arg type="u" direction="out" name="minorVersion"/>
    </method>
    <method name="Register">
      <arg type="u" direction="out" name="interfaceVersion"/>
    </method>
    <method name="GetFocus">
      <arg type="t" direction="out" name="id"/>
      <arg type="s" direction="out" name="appId"/>
      <arg type="s" direction="out" name="wmClass"/>
      <arg type="s" direction="out" name="title"/>
      <arg type="u" direction="out" name="pid"/>
    </method>
    <method name="ListWindows">
      <arg type="a(tsssubb)" direction="out" name="windows"/>
    </method>
    <method name="Activate">
      <arg type="t" direction="in" name="id"/>
    </method>
    <method name="Minimize">
      <arg type="t" direction="in" name="id"/>
    </method>
    <method name="KeepAbove">
      <arg type="s" direction="in" name="title"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="KeepAboveByClass">
      <arg type="s" direction="in" name="wmClass"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="PlaceWindow">
      <arg type="s" direction="in" name="wmClass"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
    </method>
    <method name="GrabShowWindowKey">
      <arg type="s" direction="in" name="accelerator"/>
      <arg type="b" direction="out" name="grabbed"/>
    </method>
    <method name="ReleaseShowWindowKey"/>
    <signal name="ShowWindowKeyPressed"/>
    <method name="ReleaseAbove"/>
    <signal name="FocusChanged">
      <arg type="t" name="id"/>
      <arg type="s" name="appId"/>
      <arg type="s" name="wmClass"/>
      <arg type="s" name="title"/>
      <arg type="u" name="pid"/>
    </signal>
    <signal name="WindowsChanged"/>
    <method name="SetPanelItem">
      <arg type="ay" direction="in" name="png"/>
      <arg type="s" direction="in" name="title"/>
    </method>
    <method name="RemovePanelItem"/>
    <method name="ShowPanelMenu">
      <arg type="a(ss)" direction="in" name="items"/>
    </method>
    <signal name="PanelItemClicked">
      <arg type="s" name="button"/>
      <arg type="i" name="x"/>
      <arg type="i" name="y"/>
      <arg type="i" name="width"/>
      <arg type="i" name="height"/>
    </signal>
    <signal name="PanelMenuItemChosen">
      <arg type="s" name="id"/>
    </signal>
  </interface>
</node>`;

function bridgeError(invocation, name, message) {
    invocation.return_dbus_error(name.includes('.') ? name : `${BRIDGE_INTERFACE}.Error.${name}`, message);
}

function windowInfo(window) {
    if (!window)
        return [0, '', '', '', 0];
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    return [window.get_id(), app ? app.get_id() || '' : '', window.get_wm_class() || '', window.get_title() || '',
        Math.max(0, window.get_pid())];
}

function normalWindows() {
    return global.get_window_actors().map(actor => actor.meta_window)
        .filter(window => window && window.get_window_type() === Meta.WindowType.NORMAL);
}

// Focus given with a current time stamp, so that the Shell's focus-stealing prevention never holds it back.
function focusWindow(window) {
    if (window.minimized)
        window.unminimize();
    window.raise();
    window.activate(global.display.get_current_time_roundtrip());
}

function findWindow(id) {
    return global.get_window_actors().map(actor => actor.meta_window)
        .find(window => window && window.get_id() === id) || null;
}

class PlumLoftBridge {
    enable() {
        this._client = null;
        this._kept = null;
        this._waitSource = 0;
        this._waitInvocation = null;
        this._placeSource = 0;
        this._keyAction = Meta.KeyBindingAction.NONE;
        this._panel = null;
        this._pendingSignals = new Set();
        this._signalSource = 0;
        this._exported = Gio.DBusExportedObject.wrapJSObject(BRIDGE_XML, this);
        this._exported.export(Gio.DBus.session, BRIDGE_OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BRIDGE_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
        this._displaySignals = [
            global.display.connect('notify::focus-window', () => this._focusChanged()),
            global.display.connect('window-created', () => this._queueSignal('WindowsChanged')),
        ];
        this._managerSignals = [
            global.window_manager.connect('destroy', () => this._queueSignal('WindowsChanged')),
        ];
        this._acceleratorId = global.display.connect('accelerator-activated', (display, action) => {
            if (action !== Meta.KeyBindingAction.NONE && action === this._keyAction)
                this._emitToClient('ShowWindowKeyPressed', null);
        });
    }

    disable() {
        if (this._placeSource)
            GLib.source_remove(this._placeSource);
        this._placeSource = 0;
        this._releaseKey();
        global.display.disconnect(this._acceleratorId);
        this._removePanelItem();
        this._releaseKept();
        this._forgetClient();
        if (this._signalSource)
            GLib.source_remove(this._signalSource);
        this._signalSource = 0;
        this._displaySignals.forEach(id => global.display.disconnect(id));
        this._managerSignals.forEach(id => global.window_manager.disconnect(id));
        Gio.bus_unown_name(this._nameId);
        this._exported.unexport();
        this._exported = null;
    }

    // ---- who may call ----

    _isClient(invocation) {
        if (this._client && invocation.get_sender() === this._client.name)
            return true;
        bridgeError(invocation, 'org.freedesktop.DBus.Error.AccessDenied', 'Only the registered PlumLoft may call this');
        return false;
    }

    _forgetClient() {
        if (this._client && this._client.watchId)
            Gio.bus_unwatch_name(this._client.watchId);
        this._client = null;
    }

    _askBus(method, name, callback) {
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', method,
            new GLib.Variant('(s)', [name]), new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, 2000, null,
            (connection, result) => {
                try {
                    callback(connection.call_finish(result).deep_unpack()[0]);
                } catch (e) {
                    callback(null);
                }
            });
    }

    GetVersionAsync(params, invocation) {
        invocation.return_value(new GLib.Variant('(us)', [BRIDGE_INTERFACE_VERSION, BRIDGE_EXTENSION_VERSION]));
    }

    GetMinorVersionAsync(params, invocation) {
        invocation.return_value(new GLib.Variant('(u)', [BRIDGE_INTERFACE_MINOR_VERSION]));
    }

    RegisterAsync(params, invocation) {
        const sender = invocation.get_sender();
        if (this._client && this._client.name !== sender) {
            bridgeError(invocation, 'org.freedesktop.DBus.Error.AccessDenied', 'Another PlumLoft is registered');
            return;
        }
        this._askBus('GetConnectionUnixUser', sender, uid => {
            if (uid === null || uid !== new Gio.Credentials().get_unix_user()) {
                bridgeError(invocation, 'org.freedesktop.DBus.Error.AccessDenied', 'Not a process of this user');
                return;
            }
            this._askBus('GetConnectionUnixProcessID', sender, pid => {
                let program = '';
                try {
                    program = GLib.path_get_basename(GLib.file_read_link(`/proc/${pid}/exe`));
                } catch (e) {
                    program = '';
                }
                // A process of another program, or one that ended, is not PlumLoft.
                if (pid === null || program !== BRIDGE_CLIENT_PROGRAM) {
                    bridgeError(invocation, 'org.freedesktop.DBus.Error.AccessDenied', 'Not PlumLoft');
                    return;
                }
                if (this._client && this._client.name !== sender) {
                    bridgeError(invocation, 'org.freedesktop.DBus.Error.AccessDenied', 'Another PlumLoft is registered');
                    return;
                }
                if (!this._client) {
                    this._client = {name: sender, pid, watchId: 0};
                    this._client.watchId = Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
                        Gio.BusNameWatcherFlags.NONE, null, () => {
                            this._releaseKey();
                            this._removePanelItem();
                            this._releaseKept();
                            this._forgetClient();
                        });
                }
                invocation.return_value(new GLib.Variant('(u)', [BRIDGE_INTERFACE_VERSION]));
            });
        });
    }

    // ---- windows ----

    GetFocusAsync(params, invocation) {
        if (this._isClient(invocation))
            invocation.return_value(new GLib.Variant('(tsssu)', windowInfo(global.display.focus_window)));
    }

    ListWindowsAsync(params, invocation) {
        if (!this._isClient(invocation))
            return;
        const focused = global.display.focus_window;
        const windows = normalWindows().map(window => [...windowInfo(window), window === focused, window.minimized]);
        invocation.return_value(new GLib.Variant('(a(tsssubb))', [windows]));
    }

    ActivateAsync([id], invocation) {
        if (!this._isClient(invocation))
            return;
        const window = findWindow(id);
        if (!window || window.get_window_type() !== Meta.WindowType.NORMAL) {
            bridgeError(invocation, 'UnknownWindow', `No window ${id}`);
            return;
        }
        Main.activateWindow(window);
        invocation.return_value(null);
    }

    MinimizeAsync([id], invocation) {
        if (!this._isClient(invocation))
            return;
        const window = findWindow(id);
        if (!window || window.get_window_type() !== Meta.WindowType.NORMAL) {
            bridgeError(invocation, 'UnknownWindow', `No window ${id}`);
            return;
        }
        if (window.can_minimize())
            window.minimize();
        invocation.return_value(null);
    }

    // ---- the pause window ----

    KeepAboveAsync([title], invocation) {
        if (this._isClient(invocation))
            this._keepAboveMatching(window => window.get_title() === title, invocation);
    }

    KeepAboveByClassAsync([wmClass], invocation) {
        if (this._isClient(invocation))
            this._keepAboveMatching(window => window.get_wm_class() === wmClass, invocation);
    }

    // The client's newest window that `matches`. A window whose actor is destroyed is only closing (its animation
    // still shows it): never the one meant.
    _clientWindow(matches) {
        if (!this._client)
            return null;
        const pid = this._client.pid;
        return global.get_window_actors().filter(actor => !actor.is_destroyed())
            .map(actor => actor.meta_window)
            .filter(window => window && window.get_pid() === pid && matches(window))
            .reduce((newest, window) =>
                !newest || window.get_stable_sequence() > newest.get_stable_sequence() ? window : newest, null);
    }

    PlaceWindowAsync([wmClass, x, y], invocation) {
        if (!this._isClient(invocation))
            return;
        if (this._placeSource)
            GLib.source_remove(this._placeSource);
        const started = GLib.get_monotonic_time();
        const place = () => {
            // Placed once the shell has shown it, so that its own placement of a new window comes first.
            const window = this._clientWindow(w => w.get_wm_class() === wmClass);
            if (!window || window.is_hidden())
                return false;
            const monitor = Main.layoutManager.monitors.findIndex(m =>
                x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height);
            const area = Main.layoutManager.getWorkAreaForMonitor(monitor >= 0 ? monitor : global.display.get_current_monitor());
            const frame = window.get_frame_rect();
            const left = Math.max(area.x, Math.min(x, area.x + area.width - frame.width));
            const top = Math.max(area.y, Math.min(y, area.y + area.height - frame.height));
            window.move_frame(true, left, top);
            return true;
        };
        invocation.return_value(null);
        if (place())
            return;
        this._placeSource = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 20, () => {
            if (place() || !this._client || GLib.get_monotonic_time() - started > PLACE_WAIT_MS * 1000) {
                this._placeSource = 0;
                return GLib.SOURCE_REMOVE;
            }
            return GLib.SOURCE_CONTINUE;
        });
    }

    // Keeps the client's newest window that `matches` above, waiting for it where it is not mapped yet.
    _keepAboveMatching(matches, invocation) {
        this._releaseKept();
        const started = GLib.get_monotonic_time();
        const match = () => this._clientWindow(matches);
        const found = match();
        if (found) {
            this._keep(found);
            invocation.return_value(new GLib.Variant('(b)', [true]));
            return;
        }
        // The window may be asked for before the shell has mapped it.
        this._waitInvocation = invocation;
        this._waitSource = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 50, () => {
            const window = this._client ? match() : null;
            if (window || !this._client || GLib.get_monotonic_time() - started > KEEP_ABOVE_WAIT_MS * 1000) {
                this._waitSource = 0;
                this._waitInvocation = null;
                if (window)
                    this._keep(window);
                invocation.return_value(new GLib.Variant('(b)', [Boolean(window)]));
                return GLib.SOURCE_REMOVE;
            }
            return GLib.SOURCE_CONTINUE;
        });
    }

    ReleaseAboveAsync(params, invocation) {
        if (!this._isClient(invocation))
            return;
        this._releaseKept();
        invocation.return_value(null);
    }

    _keep(window) {
        const monitor = global.display.get_current_monitor();
        if (monitor >= 0 && window.get_monitor() !== monitor)
            window.move_to_monitor(monitor);
        window.make_above();
        window.stick();
        if (!window.is_fullscreen())
            window.make_fullscreen();
        focusWindow(window);
        this._kept = {
            window,
            unmanagedId: window.connect('unmanaged', () => this._releaseKept()),
            focusId: global.display.connect('notify::focus-window', () => this._reclaimFocus()),
            reclaimSource: 0,
        };
    }

    _reclaimFocus() {
        const kept = this._kept;
        if (!kept || kept.reclaimSource || global.display.focus_window === kept.window)
            return;
        // After the switch has settled, so that the shell does not fight its own focus change.
        kept.reclaimSource = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            kept.reclaimSource = 0;
            if (this._kept === kept && global.display.focus_window !== kept.window)
                focusWindow(kept.window);
            return GLib.SOURCE_REMOVE;
        });
    }

    _releaseKept() {
        if (this._waitSource) {
            GLib.source_remove(this._waitSource);
            // A request still waiting for its window is answered: it was not kept.
            this._waitInvocation.return_value(new GLib.Variant('(b)', [false]));
        }
        this._waitSource = 0;
        this._waitInvocation = null;
        const kept = this._kept;
        if (!kept)
            return;
        this._kept = null;
        if (kept.reclaimSource)
            GLib.source_remove(kept.reclaimSource);
        global.display.disconnect(kept.focusId);
        kept.window.disconnect(kept.unmanagedId);
        try {
            kept.window.unmake_above();
            kept.window.unstick();
        } catch (e) {
            // The window is already gone.
        }
    }

    // ---- the show-window key ----

    // The Shell's own accelerator grab needs no settings schema: PlumLoft keeps the key the user chose and hands
    // it over, so there is one place where it is stored.
    GrabShowWindowKeyAsync([accelerator], invocation) {
        if (!this._isClient(invocation))
            return;
        this._releaseKey();
        const action = accelerator.length > 0 && accelerator.length <= 64
            ? global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE) : Meta.KeyBindingAction.NONE;
        if (action !== Meta.KeyBindingAction.NONE) {
            this._keyAction = action;
            // Pressed in the overview and over the Shell's menus too, not only over windows.
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
                Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW | Shell.ActionMode.POPUP);
        }
        invocation.return_value(new GLib.Variant('(b)', [action !== Meta.KeyBindingAction.NONE]));
    }

    ReleaseShowWindowKeyAsync(params, invocation) {
        if (!this._isClient(invocation))
            return;
        this._releaseKey();
        invocation.return_value(null);
    }

    _releaseKey() {
        if (this._keyAction === Meta.KeyBindingAction.NONE)
            return;
        const action = this._keyAction;
        this._keyAction = Meta.KeyBindingAction.NONE;
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.NONE);
        global.display.ungrab_accelerator(action);
    }

    // ---- PlumLoft's item in the top bar ----

    SetPanelItemAsync([png, title], invocation) {
        if (!this._isClient(invocation))
            return;
        if (png.length === 0 || png.length > PANEL_ICON_MAX_BYTES || title.length > PANEL_TITLE_MAX_CHARS) {
            bridgeError(invocation, 'org.freedesktop.DBus.Error.InvalidArgs',
                `A picture of 1 to ${PANEL_ICON_MAX_BYTES} bytes and a title of at most ${PANEL_TITLE_MAX_CHARS} characters`);
            return;
        }
        const panel = this._panelItem();
        panel.icon.gicon = Gio.BytesIcon.new(new GLib.Bytes(png));
        panel.label.text = title;
        panel.label.visible = title.length > 0;
        invocation.return_value(null);
    }

    RemovePanelItemAsync(params, invocation) {
        if (!this._isClient(invocation))
            return;
        this._removePanelItem();
        invocation.return_value(null);
    }

    ShowPanelMenuAsync([items], invocation) {
        if (!this._isClient(invocation))
            return;
        if (!this._panel || items.length === 0 || items.length > PANEL_MENU_MAX_ITEMS) {
            bridgeError(invocation, 'org.freedesktop.DBus.Error.InvalidArgs',
                this._panel ? `1 to ${PANEL_MENU_MAX_ITEMS} entries` : 'No item in the top bar');
            return;
        }
        const menu = this._panel.button.menu;
        menu.removeAll();
        this._panel.chosen = false;
        for (const [id, label] of items) {
            if (label.length === 0) {
                menu.addMenuItem(new PopupMenu.PopupSeparatorMenuItem());
                continue;
            }
            const entry = new PopupMenu.PopupMenuItem(label.slice(0, PANEL_TITLE_MAX_CHARS * 2));
            entry.connect('activate', () => {
                if (this._panel)
                    this._panel.chosen = true;
                this._emitToClient('PanelMenuItemChosen', new GLib.Variant('(s)', [id]));
            });
            menu.addMenuItem(entry);
        }
        menu.open();
        invocation.return_value(null);
    }

    _panelItem() {
        if (this._panel)
            return this._panel;
        const button = new PanelMenu.Button(0.5, 'PlumLoft', false);
        const box = new St.BoxLayout({style_class: 'panel-status-menu-box'});
        const icon = new St.Icon({style_class: 'system-status-icon'});
        const label = new St.Label({y_align: Clutter.ActorAlign.CENTER, visible: false});
        box.add_child(icon);
        box.add_child(label);
        button.add_child(box);
        this._panel = {button, icon, label, chosen: false};
        // The item's own clicks go to PlumLoft, which answers with its popover or with the menu to show.
        this._panel.eventId = button.connect('event', (actor, event) => this._panelEvent(event));
        this._panel.menuId = button.menu.connect('open-state-changed', (menu, open) => {
            if (!open && this._panel && !this._panel.chosen)
                this._emitToClient('PanelMenuItemChosen', new GLib.Variant('(s)', ['']));
        });
        Main.panel.addToStatusArea(PANEL_ROLE, button);
        return this._panel;
    }

    _panelEvent(event) {
        const type = event.type();
        if (type !== Clutter.EventType.BUTTON_PRESS && type !== Clutter.EventType.TOUCH_BEGIN)
            return Clutter.EVENT_PROPAGATE;
        if (this._panel.button.menu.isOpen) {
            this._panel.button.menu.close();
            return Clutter.EVENT_STOP;
        }
        const secondary = type === Clutter.EventType.BUTTON_PRESS &&
            (event.get_button() === Clutter.BUTTON_SECONDARY ||
             (event.get_state() & Clutter.ModifierType.CONTROL_MASK) !== 0);
        const [x, y] = this._panel.button.get_transformed_position();
        const [width, height] = this._panel.button.get_transformed_size();
        this._emitToClient('PanelItemClicked', new GLib.Variant('(siiii)',
            [secondary ? 'secondary' : 'primary', Math.round(x), Math.round(y), Math.round(width), Math.round(height)]));
        return Clutter.EVENT_STOP;
    }

    _removePanelItem() {
        const panel = this._panel;
        if (!panel)
            return;
        this._panel = null;
        panel.button.disconnect(panel.eventId);
        panel.button.menu.disconnect(panel.menuId);
        panel.button.destroy();
    }

    // ---- signals to the client ----

    _emitToClient(signal, body) {
        if (!this._client)
            return;
        try {
            Gio.DBus.session.emit_signal(this._client.name, BRIDGE_OBJECT_PATH, BRIDGE_INTERFACE, signal, body);
        } catch (e) {
            logError(e, 'PlumLoft bridge: signal not sent');
        }
    }

    _focusChanged() {
        this._queueSignal('FocusChanged');
    }

    // A burst of changes reaches the client as one signal of each kind, with the state after the burst.
    _queueSignal(name) {
        if (!this._client)
            return;
        this._pendingSignals.add(name);
        if (this._signalSource)
            return;
        this._signalSource = GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
            this._signalSource = 0;
            const names = [...this._pendingSignals];
            this._pendingSignals.clear();
            if (!this._client)
                return GLib.SOURCE_REMOVE;
            for (const signal of names) {
                const body = signal === 'FocusChanged'
                    ? new GLib.Variant('(tsssu)', windowInfo(global.display.focus_window)) : null;
                try {
                    Gio.DBus.session.emit_signal(this._client.name, BRIDGE_OBJECT_PATH, BRIDGE_INTERFACE, signal, body);
                } catch (e) {
                    logError(e, 'PlumLoft bridge: signal not sent');
                }
            }
            return GLib.SOURCE_REMOVE;
        });
    }
}
