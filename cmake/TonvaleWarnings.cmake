# Our own code builds warning-free; JUCE's sources are compiled with their own flags.
function(tonvale_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# JUCE's compiled units (the .cpp at the top of each module: the modules, the
# format clients, and through them the VST3 SDK bundled with JUCE and FST's
# header) are not ours, and their warnings would bury any of ours in a build
# log. They are compiled with warnings off, in the targets of the calling
# folder that compile them; our sources keep tonvale_warnings.
function(tonvale_quiet_juce_sources)
    file(GLOB _juce_units "${TONVALE_JUCE_MODULES_DIR}/*/*.cpp")
    set_property(SOURCE ${_juce_units} APPEND PROPERTY COMPILE_OPTIONS -w)
endfunction()
