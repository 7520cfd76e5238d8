// Writes a picture of the window, as the end-to-end harness sees it, for the
// program's documentation: Russian settings, the stored birth date and a
// fixed target date typed in, after "Расчитать".
// Usage: window_screenshot FILE.png

#include "program_run.h"
#include "window_oracle.h"

#include <QImage>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: window_screenshot FILE.png\n", stderr);
        return 2;
    }
    try {
        ProgramRun run("ru_RU.UTF-8");
        run.focus();
        run.clickAt(oracle::kTargetDateText);
        run.pressKeys({"F2"});
        run.typeText("21.04.2008");
        run.pressKeys({"Return"});
        const e2e::Image before = run.capture(oracle::kResultArea);
        run.click(oracle::kCalculateButton);
        if (!run.waitForChange(oracle::kResultArea, before)) {
            std::fputs("window_screenshot: no result after the click on Расчитать\n", stderr);
            return 1;
        }
        const e2e::Image screen = run.screenshot();
        QImage picture(screen.width(), screen.height(), QImage::Format_RGB888);
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const e2e::Rgb pixel = screen.at(x, y);
                picture.setPixel(x, y, qRgb(pixel.r, pixel.g, pixel.b));
            }
        }
        if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_screenshot: %s\n", error.what());
        return 1;
    }
    return 0;
}
