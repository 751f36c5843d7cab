// stb_image's decoders built here, limited to the three formats it reads for us, so that a file
// can never be taken for a PNG and the sanitizer builds see into the decoder too.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>
