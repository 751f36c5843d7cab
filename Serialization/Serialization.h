// Everything a class description needs: the descriptions, the data descriptions of member types,
// the quantizers, the archive and the coder. Include it in the source file that describes a class;
// headers that only declare a serializable class need "Serialization/Descriptor.h".
#pragma once

#include "Serialization/Coder.h"
#include "Serialization/DataDescriptors.h"
#include "Serialization/Descriptor.h"
#include "Serialization/Quantizer.h"
#include "Serialization/Serializer.h"
