#pragma once

// Convenience include for code that used the engine's kazmath headers.
#include "renderer/TransformUtils.h"
#include "renderer/kmGL.h"
#include "renderer/kmMat4.h"
