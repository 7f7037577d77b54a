# The name of the desktop entry, icon and metadata. An installed program
# recognises its layout by the desktop entry beside its bin/ folder, so the
# program is built with it too (also by the fuzzing build, which compiles
# that code on its own).
set(TALLOWIN_APP_ID org.tallowin.Tallowin)
