# The monitor's resources: templates (menu, accelerators, dialogs), strings and tool bar, and its pictures (drawn by
# make_pictures.py). They go into every program that links acdclient_ui.
set(vxa_res ${CMAKE_CURRENT_LIST_DIR})
vxa_add_templates(acdclient_ui FILE ${vxa_res}/vxa.vxt)
vxa_add_resource_sources(acdclient_ui ${vxa_res}/vxa_strings.cc)
vxa_add_binary_resource(acdclient_ui TYPE RT_GROUP_ICON NAME 128 FILE ${vxa_res}/vxa.ico)
foreach(icon 143 144 145 146 147 148 149 150 151 164 165 166)
  vxa_add_binary_resource(acdclient_ui TYPE RT_GROUP_ICON NAME ${icon} FILE ${vxa_res}/icon_${icon}.ico)
endforeach()
vxa_add_binary_resource(acdclient_ui TYPE RT_BITMAP NAME 128 FILE ${vxa_res}/toolbar.bmp)
vxa_add_binary_resource(acdclient_ui TYPE RT_BITMAP NAME 139 FILE ${vxa_res}/connection.bmp)
# The connection picture drawn at twice its size, for screens of a larger scale.
vxa_add_binary_resource(acdclient_ui TYPE RT_BITMAP NAME 139@2x FILE ${vxa_res}/connection_2x.bmp)
