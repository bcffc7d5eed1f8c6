# Makes both forms of the shell extension from bridge.js: -DSOURCE_DIR, -DOUTPUT_DIR, -DVERSION.
# GNOME Shell 40-44 loads extension.js as a script that reaches the libraries through `imports`; 45 and later load
# it as an ES module that imports them and default-exports an Extension class. Only those few lines differ.
file(READ ${SOURCE_DIR}/bridge.js body)
string(REPLACE "@PLUMLOFT_VERSION@" "${VERSION}" body "${body}")
set(uuid plumloft@plumloft.app)

set(legacy_head "const {Clutter, Gio, GLib, Meta, Shell, St} = imports.gi;\nconst Main = imports.ui.main;\nconst PanelMenu = imports.ui.panelMenu;\nconst PopupMenu = imports.ui.popupMenu;\n\n")
set(legacy_tail "\nfunction init() {\n    return new PlumLoftBridge();\n}\n")
set(module_head "import Gio from 'gi://Gio';\nimport GLib from 'gi://GLib';\nimport Meta from 'gi://Meta';\nimport Shell from 'gi://Shell';\nimport St from 'gi://St';\nimport Clutter from 'gi://Clutter';\nimport * as Main from 'resource:///org/gnome/shell/ui/main.js';\nimport * as PanelMenu from 'resource:///org/gnome/shell/ui/panelMenu.js';\nimport * as PopupMenu from 'resource:///org/gnome/shell/ui/popupMenu.js';\nimport {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';\n\n")
set(module_tail "\nexport default class PlumLoftExtension extends Extension {\n    enable() {\n        this._bridge = new PlumLoftBridge();\n        this._bridge.enable();\n    }\n\n    disable() {\n        this._bridge.disable();\n        this._bridge = null;\n    }\n}\n")

foreach(form legacy modules)
  set(dir ${OUTPUT_DIR}/${form}/${uuid})
  file(MAKE_DIRECTORY ${dir})
  if(form STREQUAL legacy)
    set(shell_versions "\"40\", \"41\", \"42\", \"43\", \"44\"")
    file(WRITE ${dir}/extension.js.tmp "${legacy_head}${body}${legacy_tail}")
  else()
    set(shell_versions "\"45\", \"46\", \"47\", \"48\"")
    file(WRITE ${dir}/extension.js.tmp "${module_head}${body}${module_tail}")
  endif()
  configure_file(${SOURCE_DIR}/metadata.json.in ${dir}/metadata.json.tmp @ONLY)
  # Unchanged outputs keep their time stamps, so that nothing depending on them is redone.
  file(COPY_FILE ${dir}/extension.js.tmp ${dir}/extension.js ONLY_IF_DIFFERENT)
  file(COPY_FILE ${dir}/metadata.json.tmp ${dir}/metadata.json ONLY_IF_DIFFERENT)
  file(REMOVE ${dir}/extension.js.tmp ${dir}/metadata.json.tmp)
endforeach()
