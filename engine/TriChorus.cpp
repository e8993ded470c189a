/*
 * Builds the chorus model: instantiates its shared frame and registers its name.
 */
#include "TriChorus.h"

template class ModelFrame<TriChorus>;

TriChorus::TriChorus() { constructFrame ("TriChorus"); }
