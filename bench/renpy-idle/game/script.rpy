# The reference for the idle benchmark: a game that does nothing but sit on its main menu.
define config.name = "Idle reference"
define config.has_autosave = False

label start:
    "Nothing happens here."
    return
