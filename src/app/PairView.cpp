#include "app/PairView.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBoxSide = 256;

QImage imageOf(const Surface& surface)
{
    if (surface.width() <= 0 || surface.height() <= 0)
        return {};
    // Same byte layout as the surface; copied so that the image owns its pixels.
    return QImage(surface.bytes(), surface.width(), surface.height(), surface.width() * 4, QImage::Format_RGB32).copy();
}

// The map brightened so that the largest difference of all channels shows at full strength: differences of a
// few steps would otherwise look black.
QImage brightenedMap(const PairDifference& difference)
{
    QImage map = imageOf(difference.map);
    int largest = 0;
    for (const ChannelDifference& channel : difference.channels)
        largest = std::max(largest, channel.largest);
    if (map.isNull() || largest == 0)
        return map;
    for (int y = 0; y < map.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(map.scanLine(y));
        for (int x = 0; x < map.width(); ++x) {
            uint32_t shown = 0;
            for (int shift = 0; shift < 24; shift += 8)
                shown |= static_cast<uint32_t>(((row[x] >> shift) & 0xFFu) * 255u / static_cast<uint32_t>(largest))
                    << shift;
            row[x] = 0xFF000000u | shown;
        }
    }
    return map;
}

QString sizeText(const QImage& image)
{
    return QString::number(image.width()) + QLatin1Char('x') + QString::number(image.height());
}

} // namespace

QString PairView::largestText(const PairDifference& difference)
{
    if (difference.width == 0 || difference.height == 0)
        return QStringLiteral("Largest difference: nothing to compare.");
    static const char* const names[3] = {"blue", "green", "red"};
    QString text = QStringLiteral("Largest difference:");
    // Red, green, blue, as colours are usually named.
    for (int c = 2; c >= 0; --c) {
        const ChannelDifference& channel = difference.channels[c];
        text += QStringLiteral(" %1 %2").arg(QLatin1String(names[c])).arg(channel.largest);
        if (channel.largest > 0)
            text += QStringLiteral(" at (%1, %2)").arg(channel.x).arg(channel.y);
        text += c > 0 ? QStringLiteral(";") : QStringLiteral(".");
    }
    return text;
}

QString PairView::toleranceText(const PairDifference& difference, int tolerance)
{
    const auto one = [](const std::optional<int>& at) {
        return at ? QStringLiteral("match from tolerance %1").arg(*at) : QStringLiteral("never match (sizes)");
    };
    return QStringLiteral("Without Ignore Stretching they %1; with it they %2. The slider stands at %3.")
        .arg(one(difference.toleranceToMatch), one(difference.toleranceToMatchIgnoringStretch))
        .arg(tolerance);
}

PairView::PairView(const Side& source, const Side& match, int tolerance, QWidget* parent)
    : QDialog(parent)
    , m_difference(ComparePair(source.surface, match.surface))
{
    setObjectName(QStringLiteral("frmPairView"));
    setWindowTitle(QStringLiteral("Pair View"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_images = {imageOf(source.surface), imageOf(match.surface), brightenedMap(m_difference)};
    const std::array<QString, 3> titles{source.title, match.title, QStringLiteral("Difference")};
    const std::array<QString, 3> details{sizeText(m_images[0]), sizeText(m_images[1]),
        QStringLiteral("%1, brightest: largest").arg(sizeText(m_images[2]))};
    const std::array<const char*, 3> names{"picPairSource", "picPairMatch", "picPairDifference"};

    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        // Dump names differ towards their ends: a name too long for its box loses its beginning.
        auto* title = new QLabel(this);
        title->setFixedWidth(kBoxSide);
        title->setText(
            title->fontMetrics().elidedText(titles[i], Qt::ElideLeft, kBoxSide) + QLatin1Char('\n') + details[i]);
        title->setAlignment(Qt::AlignCenter);
        title->setToolTip(titles[i]);
        m_pictures[i] = new QLabel;
        m_pictures[i]->setObjectName(QString::fromLatin1(names[i]));
        m_pictures[i]->setAlignment(Qt::AlignCenter);
        m_areas[i] = new QScrollArea(this);
        const int frame = 2 * m_areas[i]->frameWidth();
        m_areas[i]->setFixedSize(kBoxSide + frame, kBoxSide + frame);
        m_areas[i]->setAlignment(Qt::AlignCenter);
        m_areas[i]->setBackgroundRole(QPalette::Dark);
        m_areas[i]->setWidget(m_pictures[i]);
        grid->addWidget(title, 0, i);
        grid->addWidget(m_areas[i], 1, i);
    }

    // At 1:1 the three boxes scroll together, so the same place shows in each.
    for (QScrollArea* from : m_areas) {
        for (QScrollArea* to : m_areas) {
            if (from == to)
                continue;
            connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, to->horizontalScrollBar(),
                &QScrollBar::setValue);
            connect(
                from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(), &QScrollBar::setValue);
        }
    }

    m_fit = new QRadioButton(QStringLiteral("Scaled to &fit"), this);
    m_fit->setObjectName(QStringLiteral("optPairFit"));
    m_actual = new QRadioButton(QStringLiteral("&1:1"), this);
    m_actual->setObjectName(QStringLiteral("optPairActual"));
    m_fit->setChecked(true);
    connect(m_fit, &QRadioButton::toggled, this, [this](bool on) { setActualSize(!on); });
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_fit);
    modes->addWidget(m_actual);
    modes->addStretch();

    auto* largest = new QLabel(largestText(m_difference), this);
    largest->setObjectName(QStringLiteral("lblPairLargest"));
    auto* verdict = new QLabel(toleranceText(m_difference, tolerance), this);
    verdict->setObjectName(QStringLiteral("lblPairTolerance"));
    verdict->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(modes);
    layout->addWidget(largest);
    layout->addWidget(verdict);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showPictures();
}

void PairView::setActualSize(bool actual)
{
    m_actualSize = actual;
    (actual ? m_actual : m_fit)->setChecked(true);
    showPictures();
}

QSize PairView::shownSize(int box) const
{
    return m_pictures[static_cast<std::size_t>(std::clamp(box, 0, 2))]->pixmap().size();
}

void PairView::showPictures()
{
    for (std::size_t i = 0; i < 3; ++i) {
        const QImage& image = m_images[i];
        if (image.isNull()) {
            m_pictures[i]->setPixmap(QPixmap());
            continue;
        }
        QImage shown = image;
        if (!m_actualSize) {
            const QSize room = m_areas[i]->maximumViewportSize();
            // Textures are pixel art: enlarged, each pixel stays a sharp square.
            const bool enlarging = image.width() <= room.width() && image.height() <= room.height();
            shown = image.scaled(
                room, Qt::KeepAspectRatio, enlarging ? Qt::FastTransformation : Qt::SmoothTransformation);
        }
        m_pictures[i]->setPixmap(QPixmap::fromImage(shown));
        m_pictures[i]->resize(shown.size());
    }
}

void PairView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_actualSize)
        showPictures();
}
