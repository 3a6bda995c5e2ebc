// Renders the program's icon from its SVG into the PNG sizes the desktop and the window use.
// Usage: wordsieve_render_icons SOURCE.svg OUTPUT_FOLDER  (writes wordsieve-16.png ... -48.png)

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.svg OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    for (int size : {16, 24, 32, 48}) {
        QImageReader reader(QString::fromLocal8Bit(argv[1]));
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        const QString target =
            QStringLiteral("%1/wordsieve-%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (image.isNull() || !image.save(target, "PNG")) {
            std::fprintf(stderr, "cannot render %s: %s\n", qPrintable(target),
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
