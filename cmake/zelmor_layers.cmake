# The layers of the program, bottom to top. A file may include headers of its own layer and
# of the layers below it, never of one above (tests/layers checks every include of src/ and
# app/). The libraries follow the same order and link only downwards.
#
# 0 platform    platform/media, platform/toolkit: the device and the toolkit layer
# 1 rules       rules/, playlist/format/: plain modules without widgets
# 2 subsystems  controls/, playlist/, ui/: one class each, owning its widgets and handlers
# 3 panel       core/: frmControl, which builds the subsystems and connects them
# 4 app         app/: the application and the event loop
#
# Folders are named from src/ (app/ from the source root); the first that a path starts with
# gives its layer.
set(ZELMOR_LAYER_FOLDERS
  "platform/media/" 0 "platform/toolkit/" 0
  "rules/" 1 "playlist/format/" 1
  "controls/" 2 "playlist/" 2 "ui/" 2
  "core/" 3
  "app/" 4)
