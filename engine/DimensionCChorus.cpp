/*
 * Instantiates ModelFrame for DimensionCChorus; the frame takes the name "DimensionChorus".
 */
#include "DimensionCChorus.h"

template class ModelFrame<DimensionCChorus>;

DimensionCChorus::DimensionCChorus() { constructFrame ("DimensionChorus"); }
