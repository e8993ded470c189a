# Our own code builds warning-free; JUCE's sources are compiled with their own flags.
function(tonvale_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
