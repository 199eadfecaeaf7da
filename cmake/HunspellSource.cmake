# cmake -DSOURCE=<dir/name> -DTARGET=<dir/name> -P HunspellSource.cmake
# Copies a Hunspell dictionary (.dic and .aff) for the engine's converter, which stops at the
# IGNORE command of an affix file (characters to ignore when checking, such as stress marks):
# that line is left out, so those characters count as letters.
file(READ "${SOURCE}.aff" affix)
string(REGEX REPLACE "(^|\n)IGNORE[^\n]*" "\\1" affix "${affix}")
file(WRITE "${TARGET}.aff" "${affix}")
file(COPY_FILE "${SOURCE}.dic" "${TARGET}.dic")
