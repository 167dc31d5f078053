#include "app/PairView.h"

#include "app/PlainTooltip.h"
#include "matching/RunOptions.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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
QImage brightened(QImage map, int largest)
{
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

QString sizeText(const PictureSize& size)
{
    return QString::number(size.width) + QLatin1Char('x') + QString::number(size.height);
}

QSize scaledSize(const PictureSize& size, double scale)
{
    return {std::max(1, static_cast<int>(std::lround(size.width * scale))),
        std::max(1, static_cast<int>(std::lround(size.height * scale)))};
}

} // namespace

PairView::PairView(const Side& source, const Side& match, int tolerance, QWidget* parent)
    : QDialog(parent)
    , m_difference(ComparePair(source.surface, match.surface))
{
    setObjectName(QStringLiteral("frmPairView"));
    setWindowTitle(QStringLiteral("Pair View"));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    m_images = {imageOf(source.surface), imageOf(match.surface)};
    const std::array<QString, 3> titles{source.title, match.title, QStringLiteral("Difference")};
    const PictureSize common{m_difference.width, m_difference.height};
    const std::array<QString, 3> details{sizeText(m_difference.source), sizeText(m_difference.match),
        m_difference.widthsDiffer ? QStringLiteral("not compared")
                                  : QStringLiteral("%1, brightest: largest").arg(sizeText(common))};
    const std::array<const char*, 3> names{"picPairSource", "picPairMatch", "picPairDifference"};

    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        // Dump names differ towards their ends: a name too long for its box loses its beginning.
        auto* title = new QLabel(this);
        title->setMinimumWidth(kBoxSide);
        title->setText(
            title->fontMetrics().elidedText(titles[i], Qt::ElideLeft, kBoxSide) + QLatin1Char('\n') + details[i]);
        title->setAlignment(Qt::AlignCenter);
        // File names, shown as written.
        title->setTextFormat(Qt::PlainText);
        title->setToolTip(plainTooltip(titles[i]));
        m_pictures[i] = new QLabel;
        m_pictures[i]->setObjectName(QString::fromLatin1(names[i]));
        m_pictures[i]->setAlignment(Qt::AlignCenter);
        m_areas[i] = new QScrollArea(this);
        const int frame = 2 * m_areas[i]->frameWidth();
        m_areas[i]->setMinimumSize(kBoxSide + frame, kBoxSide + frame);
        m_areas[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_areas[i]->setAlignment(Qt::AlignCenter);
        m_areas[i]->setBackgroundRole(QPalette::Dark);
        m_areas[i]->setWidget(m_pictures[i]);
        grid->addWidget(title, 0, i);
        grid->addWidget(m_areas[i], 1, i);
    }
    grid->setRowStretch(1, 1);
    if (m_difference.widthsDiffer) {
        m_pictures[2]->setText(QStringLiteral("Different widths:\nnothing to compare"));
        m_pictures[2]->setForegroundRole(QPalette::BrightText);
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
    m_goToLargest = new QPushButton(QStringLiteral("Go to &Largest Difference"), this);
    m_goToLargest->setObjectName(QStringLiteral("cmdPairLargest"));
    m_goToLargest->setToolTip(QStringLiteral("Show the place where the two differ most at 1:1 (it is marked)"));
    const int channel = m_difference.largestChannel;
    m_goToLargest->setEnabled(channel >= 0 && m_difference.channels[static_cast<std::size_t>(channel)].largest > 0);
    connect(m_goToLargest, &QPushButton::clicked, this, &PairView::goToLargestDifference);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_fit);
    modes->addWidget(m_actual);
    modes->addWidget(m_goToLargest);
    modes->addStretch();

    auto* largest = new QLabel(QString::fromStdString(pairLargestText(m_difference)), this);
    largest->setObjectName(QStringLiteral("lblPairLargest"));
    largest->setWordWrap(true);
    auto* verdict
        = new QLabel(QString::fromStdString(pairToleranceText(m_difference, tolerance, kHighestSliderTolerance)), this);
    verdict->setObjectName(QStringLiteral("lblPairTolerance"));
    verdict->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(modes);
    layout->addWidget(largest);
    layout->addWidget(verdict);
    layout->addWidget(buttons);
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

QImage PairView::shownImage(int box) const
{
    return m_pictures[static_cast<std::size_t>(std::clamp(box, 0, 2))]->pixmap().toImage();
}

void PairView::goToLargestDifference()
{
    const int channel = m_difference.largestChannel;
    if (channel < 0)
        return;
    setActualSize(true);
    const ChannelDifference& at = m_difference.channels[static_cast<std::size_t>(channel)];
    QScrollArea* area = m_areas[2];
    const QSize room = area->viewport()->size();
    // The others follow its scroll bars.
    area->ensureVisible(at.x, at.y, room.width() / 2, room.height() / 2);
}

QImage PairView::shownMap() const
{
    const PairDifference& d = m_difference;
    if (d.widthsDiffer || d.width <= 0 || d.height <= 0)
        return {};
    const QSize size = scaledSize({d.width, d.height}, m_scale);
    const int channel = d.largestChannel;
    const ChannelDifference& at = d.channels[static_cast<std::size_t>(std::max(channel, 0))];
    QImage map = brightened(imageOf(largestPerCell(d.map, size.width(), size.height())), at.largest);
    if (at.largest == 0)
        return map;
    // A ring around the place where the pair differs most, a few pixels clear of it so that it hides nothing.
    const double cell = std::max(1.0, m_scale);
    const QRectF place(at.x * m_scale, at.y * m_scale, cell, cell);
    QPainter painter(&map);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::black), 4.0}, std::pair{QColor(Qt::yellow), 2.0}}) {
        painter.setPen(QPen(colour, width));
        painter.drawEllipse(place.center(), cell / 2 + 6, cell / 2 + 6);
    }
    return map;
}

void PairView::showPictures()
{
    const QSize room = m_areas[0]->maximumViewportSize();
    m_scale = m_actualSize ? 1.0 : fitScale({room.width(), room.height()}, m_difference.source, m_difference.match);
    const std::array<PictureSize, 2> sizes{m_difference.source, m_difference.match};
    for (std::size_t i = 0; i < 2; ++i) {
        const QImage& image = m_images[i];
        if (image.isNull() || m_scale <= 0) {
            m_pictures[i]->setPixmap(QPixmap());
            continue;
        }
        // Textures are pixel art: enlarged, each pixel stays a sharp square.
        const QImage shown = m_scale == 1.0 ? image
                                            : image.scaled(scaledSize(sizes[i], m_scale), Qt::IgnoreAspectRatio,
                                                m_scale > 1 ? Qt::FastTransformation : Qt::SmoothTransformation);
        m_pictures[i]->setPixmap(QPixmap::fromImage(shown));
        m_pictures[i]->resize(shown.size());
    }
    if (const QImage map = shownMap(); !map.isNull()) {
        m_pictures[2]->setPixmap(QPixmap::fromImage(map));
        m_pictures[2]->resize(map.size());
    } else if (!m_difference.widthsDiffer) {
        m_pictures[2]->setPixmap(QPixmap());
    } else {
        m_pictures[2]->resize(m_areas[2]->maximumViewportSize());
    }
}

void PairView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_actualSize)
        showPictures();
}
