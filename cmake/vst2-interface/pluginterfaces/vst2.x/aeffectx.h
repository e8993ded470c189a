// See aeffect.h: FST declares the whole interface in one header.
#include "aeffect.h"
