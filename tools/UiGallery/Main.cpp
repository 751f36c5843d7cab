// zrhab-uigallery: one window holding every widget kind of the 3D interface toolkit, the modders'
// reference and the toolkit's golden picture. With --out FILE it draws the window once it is open
// on the surfaceless device and writes the picture (BMP); without it the window is driven by the
// mouse until it is closed.
#include <cstdio>

#include "tools/UiGallery/GalleryApp.h"

int main(int argc, char** argv) {
    uigallery::Options options;
    if (!uigallery::ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: zrhab-uigallery [--game FOLDER] [--out FILE.bmp] [--reset] [--size WxH] [--frames N]\n");
        return 2;
    }
    return uigallery::Run(options);
}
