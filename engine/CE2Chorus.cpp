/*
 * Instantiates ModelFrame for CE2Chorus; the constructor builds the frame.
 */
#include "CE2Chorus.h"

template class ModelFrame<CE2Chorus>;

CE2Chorus::CE2Chorus() { constructFrame ("CE2Chorus"); }
