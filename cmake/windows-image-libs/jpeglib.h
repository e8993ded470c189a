// libjpeg's header as JUCE's image code includes it in a Windows build.
//
// JUCE includes jpeglib.h inside a namespace of its own and then names that
// namespace's `boolean`. libjpeg-turbo's Windows configuration leaves `boolean`
// to the Windows headers when they came first (rpcndr.h, through windows.h,
// declares the same unsigned char at global scope), so that namespace would
// have none. This names the one type there as well, which is what JUCE's own
// copy of the library does for MinGW.
#include_next <jpeglib.h>

#if defined(__RPCNDR_H__)
typedef ::boolean boolean;
#endif
