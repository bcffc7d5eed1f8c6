// Checks the two forms of PlumLoft's GNOME Shell extension that the build makes from one source: that each is the
// source with only its own few lines of imports and entry point around it, and that each loads as its Shell loads
// it, with the Shell's libraries stood in for: the ES module (GNOME 45 and later) through Node's module loader,
// whose imports of gi:// and resource:/// are resolved to stand-ins, and the legacy script (GNOME 40-44) with an
// `imports` object. Loading runs the top level of each and checks the entry points; nothing is enabled.
//   node shell_extension_forms_check.mjs <source bridge.js> <built gnome-shell-extension folder> <version>
import {readFileSync} from 'node:fs';
import {register} from 'node:module';
import vm from 'node:vm';
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';

const [source, built, version] = process.argv.slice(2);
const uuid = 'plumloft@plumloft.app';
const body = readFileSync(source, 'utf8').replaceAll('@PLUMLOFT_VERSION@', version);
const moduleFile = `${built}/modules/${uuid}/extension.js`;
const legacyFile = `${built}/legacy/${uuid}/extension.js`;

function checkWraps(file, form) {
    const text = readFileSync(file, 'utf8');
    const at = text.indexOf(body);
    assert.ok(at >= 0, `${form}: the source is not in ${file} whole`);
    const around = text.slice(0, at) + text.slice(at + body.length);
    // Only imports and the entry point may be added.
    const added = around.split('\n').filter(line => !/^(import |const .* = imports\.)/.test(line));
    assert.ok(added.length <= 16, `${form}: more than the entry point was added`);
    assert.ok(!/unsafe_mode/.test(text), `${form}: touches the Shell's unsafe mode`);
    const metadata = JSON.parse(readFileSync(file.replace(/extension\.js$/, 'metadata.json'), 'utf8'));
    assert.equal(metadata.uuid, uuid);
    assert.equal(metadata['version-name'], version);
    return metadata['shell-version'];
}

// Every Shell library the source uses is brought into scope by each form: a missing one would fail only once enabled.
const used = [...new Set([...body.matchAll(/\b(Gio|GLib|GObject|Meta|Shell|St|Clutter|Main|PanelMenu|PopupMenu)\./g)]
    .map(m => m[1]))];
const moduleText = readFileSync(moduleFile, 'utf8');
const legacyText = readFileSync(legacyFile, 'utf8');
for (const name of used) {
    assert.ok(new RegExp(`^import (\\* as )?${name} from `, 'm').test(moduleText), `ES module: ${name} is not imported`);
    assert.ok(new RegExp(`^const (\\{[^}]*\\b${name}\\b[^}]*\\}|${name}) = imports\\.`, 'm').test(legacyText),
        `legacy: ${name} is not taken from imports`);
}

const moduleShells = checkWraps(moduleFile, 'ES module');
const legacyShells = checkWraps(legacyFile, 'legacy');
assert.ok(moduleShells.every(v => Number(v) >= 45), 'the ES module form claims a Shell before 45');
assert.ok(legacyShells.every(v => Number(v) < 45), 'the legacy form claims Shell 45 or later');

// ES module: the Shell's modules, stood in for.
const standIns = {
    'resource:///org/gnome/shell/ui/main.js': 'export const layoutManager = {}; export function activateWindow() {}',
    'resource:///org/gnome/shell/ui/panelMenu.js': 'export class Button {}',
    'resource:///org/gnome/shell/ui/popupMenu.js':
        'export class PopupMenuItem {} export class PopupSeparatorMenuItem {}',
    'resource:///org/gnome/shell/extensions/extension.js':
        'export class Extension { constructor(metadata) { this.metadata = metadata; } }',
};
const hooks = `
const standIns = ${JSON.stringify(standIns)};
export async function resolve(specifier, context, next) {
    if (specifier.startsWith('gi://') || specifier in standIns)
        return {url: 'standin:' + specifier, shortCircuit: true};
    if (specifier.startsWith('resource:'))
        throw new Error('unknown Shell module ' + specifier);
    return next(specifier, context);
}
export async function load(url, context, next) {
    if (url.startsWith('standin:gi://'))
        return {format: 'module', shortCircuit: true, source: 'export default new Proxy({}, {get: (t, k) => k});'};
    if (url.startsWith('standin:'))
        return {format: 'module', shortCircuit: true, source: standIns[url.slice(8)]};
    if (url === ${JSON.stringify(pathToFileURL(moduleFile).href)})
        return {format: 'module', shortCircuit: true, source: (await next(url, context)).source};
    return next(url, context);
}`;
register('data:text/javascript,' + encodeURIComponent(hooks));
const loaded = await import(pathToFileURL(moduleFile).href);
assert.equal(typeof loaded.default, 'function', 'ES module: no default-exported class');
const extension = new loaded.default({uuid});
assert.equal(typeof extension.enable, 'function');
assert.equal(typeof extension.disable, 'function');

// Legacy script: `imports` as the Shell gives it; `init` must make an object that enables and disables.
const legacyGlobal = {
    imports: {gi: new Proxy({}, {get: () => ({})}), ui: {main: {}, panelMenu: {}, popupMenu: {}}}, log() {}, logError() {},
};
const context = vm.createContext(legacyGlobal);
vm.runInContext(`${readFileSync(legacyFile, 'utf8')}\n;globalThis.__init = init;`, context, {filename: legacyFile});
const made = legacyGlobal.__init();
assert.equal(typeof made.enable, 'function', 'legacy: init() made nothing that enables');
assert.equal(typeof made.disable, 'function');
console.log(`both forms come from ${source} and load (ES module for ${moduleShells.join(', ')}; legacy for ${legacyShells.join(', ')})`);
