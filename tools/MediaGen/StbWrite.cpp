// stb_image_write's encoders, built once for the tool (third-party code: its warnings are not ours).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
