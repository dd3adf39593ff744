# Toolkit resources: string tables compiled into every program that links the toolkit, menus from templates.
vxa_add_resource_sources(toolkit ${CMAKE_CURRENT_LIST_DIR}/shortcut_bar_strings.cc)
vxa_add_templates(toolkit FILE ${CMAKE_CURRENT_LIST_DIR}/shortcut_bar_menus.vxt)
vxa_add_resource_sources(toolkit ${CMAKE_CURRENT_LIST_DIR}/sample_strips.cc)
vxa_add_resource_sources(toolkit ${CMAKE_CURRENT_LIST_DIR}/control_bar_strings.cc)
vxa_add_resource_sources(toolkit ${CMAKE_CURRENT_LIST_DIR}/tool_bar_strings.cc)
vxa_add_resource_sources(toolkit ${CMAKE_CURRENT_LIST_DIR}/sys_command_ex_strings.cc)
