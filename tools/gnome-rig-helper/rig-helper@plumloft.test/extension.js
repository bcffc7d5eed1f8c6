/* Loaded only by PlumLoft's GNOME end-to-end tests, never shipped. It sees what a person at the screen would:
 * which window has the focus and how it is placed, what the top bar shows, and it switches windows and clicks as a
 * person would (the pointer through a virtual input device, as remote desktops drive the Shell). Screenshots are
 * taken inside the Shell, so that neither the tests nor PlumLoft's own extension need the Shell's unsafe mode. */
const {Clutter, Gio, GLib, Meta, Shell, St} = imports.gi;
const Main = imports.ui.main;

const IFACE = `
<node>
  <interface name="org.plumloft.test.RigHelper">
    <method name="Focused">
      <arg type="s" direction="out" name="wmClass"/>
      <arg type="s" direction="out" name="title"/>
      <arg type="b" direction="out" name="above"/>
      <arg type="b" direction="out" name="fullscreen"/>
      <arg type="b" direction="out" name="onAllWorkspaces"/>
    </method>
    <method name="Windows">
      <arg type="a(ssbb)" direction="out" name="windows"/>
    </method>
    <method name="ActivateByClass">
      <arg type="s" direction="in" name="wmClass"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="WindowRect">
      <arg type="s" direction="in" name="wmClass"/>
      <arg type="b" direction="out" name="shown"/>
      <arg type="i" direction="out" name="x"/>
      <arg type="i" direction="out" name="y"/>
      <arg type="i" direction="out" name="width"/>
      <arg type="i" direction="out" name="height"/>
    </method>
    <method name="StatusItem">
      <arg type="s" direction="in" name="role"/>
      <arg type="b" direction="out" name="shown"/>
      <arg type="s" direction="out" name="title"/>
      <arg type="i" direction="out" name="x"/>
      <arg type="i" direction="out" name="y"/>
      <arg type="i" direction="out" name="width"/>
      <arg type="i" direction="out" name="height"/>
    </method>
    <method name="Click">
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="u" direction="in" name="button"/>
    </method>
    <method name="PressKeys">
      <arg type="as" direction="in" name="keys"/>
      <arg type="b" direction="out" name="known"/>
    </method>
    <method name="Screenshot">
      <arg type="s" direction="in" name="path"/>
      <arg type="b" direction="out" name="done"/>
    </method>
  </interface>
</node>`;

function windows() {
    return global.get_window_actors().map(a => a.meta_window)
        .filter(w => w && w.get_window_type() === Meta.WindowType.NORMAL);
}

class RigHelper {
    enable() {
        this._dbus = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._dbus.export(Gio.DBus.session, '/org/plumloft/test/RigHelper');
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.plumloft.test.RigHelper',
            Gio.BusNameOwnerFlags.NONE, null, null);
        if (Main.layoutManager._startingUp)
            this._startId = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
        else
            Main.overview.hide();
    }

    disable() {
        if (this._startId)
            Main.layoutManager.disconnect(this._startId);
        Gio.bus_unown_name(this._nameId);
        this._dbus.unexport();
    }

    Focused() {
        const w = global.display.focus_window;
        if (!w)
            return ['', '', false, false, false];
        return [w.get_wm_class() || '', w.get_title() || '', w.is_above(), w.is_fullscreen(), w.is_on_all_workspaces()];
    }

    Windows() {
        return windows().map(w => [w.get_wm_class() || '', w.get_title() || '', w.minimized, w.is_fullscreen()]);
    }

    ActivateByClass(wmClass) {
        const w = windows().find(x => (x.get_wm_class() || '').toLowerCase() === wmClass.toLowerCase());
        if (!w)
            return false;
        if (w.minimized)
            w.unminimize();
        Main.activateWindow(w);
        return true;
    }

    // Any window of the class, normal or not: where it is on the screen.
    WindowRect(wmClass) {
        const w = global.get_window_actors().map(a => a.meta_window)
            .find(x => x && !x.is_hidden() && (x.get_wm_class() || '') === wmClass);
        if (!w)
            return [false, 0, 0, 0, 0];
        const r = w.get_frame_rect();
        return [true, r.x, r.y, r.width, r.height];
    }

    StatusItem(role) {
        const item = Main.panel.statusArea[role];
        if (!item || !item.visible)
            return [false, '', 0, 0, 0, 0];
        const labels = [];
        const collect = actor => {
            if (actor instanceof St.Label && actor.visible)
                labels.push(actor.text);
            actor.get_children().forEach(collect);
        };
        collect(item);
        const [x, y] = item.get_transformed_position();
        const [width, height] = item.get_transformed_size();
        return [true, labels.join(' '), Math.round(x), Math.round(y), Math.round(width), Math.round(height)];
    }

    Click(x, y, button) {
        if (!this._pointer) {
            this._pointer = Clutter.get_default_backend().get_default_seat()
                .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        }
        const now = GLib.get_monotonic_time();
        this._pointer.notify_absolute_motion(now, x, y);
        this._pointer.notify_button(now + 1000, button, Clutter.ButtonState.PRESSED);
        this._pointer.notify_button(now + 2000, button, Clutter.ButtonState.RELEASED);
    }

    // Keys by their names ("Shift_L", "s"), pressed in order and let go in reverse, through a virtual keyboard:
    // the Shell takes them as a person's, its key bindings included.
    PressKeys(keys) {
        const keyvals = keys.map(name => Clutter[`KEY_${name}`]);
        if (keyvals.some(keyval => keyval === undefined))
            return false;
        if (!this._keyboard) {
            this._keyboard = Clutter.get_default_backend().get_default_seat()
                .create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        }
        let now = GLib.get_monotonic_time();
        for (const keyval of keyvals)
            this._keyboard.notify_keyval(now += 1000, keyval, Clutter.KeyState.PRESSED);
        for (const keyval of [...keyvals].reverse())
            this._keyboard.notify_keyval(now += 1000, keyval, Clutter.KeyState.RELEASED);
        return true;
    }

    ScreenshotAsync([path], invocation) {
        const stream = Gio.File.new_for_path(path).replace(null, false, Gio.FileCreateFlags.NONE, null);
        new Shell.Screenshot().screenshot(false, stream, (shot, result) => {
            let done = false;
            try {
                done = shot.screenshot_finish(result)[0] !== undefined;
            } catch (e) {
                logError(e, 'rig helper screenshot');
            }
            stream.close(null);
            invocation.return_value(new GLib.Variant('(b)', [done]));
        });
    }
}

function init() {
    return new RigHelper();
}
