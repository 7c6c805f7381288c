#pragma once
// OpenGL 3.3 core entry points. Linux's GL library exports every core function, so the
// prototypes are declared directly (GL_GLEXT_PROTOTYPES comes from the build).
#include <GL/gl.h>
#include <GL/glext.h>
