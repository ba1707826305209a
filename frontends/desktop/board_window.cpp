// board_window.cpp: the records board's table and charts.
#include "frontends/desktop/board_window.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <mutex>
#include <thread>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/localized.h"
#include "frontends/desktop/qt_text.h"
#include "frontends/desktop/window_frame.h"
#include "shell/catalogue.h"

namespace yubisaki::desktop {

namespace {
QString withUnit(Fixed4 value, const BoardGame& game) { return qtText(resultText(game, value)); }

QString playedText(const BoardGame& game) {
    QString text = qtText(localized("%1回")).arg(game.played);
    if (game.brokenOff > 0) text += qtText(localized("（中断%1回）")).arg(game.brokenOff);
    return text;
}

QString lastResultsText(const BoardGame& game) {
    QStringList shown;
    for (const BoardResult& result : lastResults(game)) shown << withUnit(result.value, game);
    return shown.join(qtText(localized("　")));
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // read only; a row is chosen with the keys
    return item;
}

// "2025-06-01T10:00:00" as "2025-06-01 10:00".
QString shortTime(std::string_view when) {
    QString shown = qtText(when.substr(0, 16));
    shown.replace(QChar('T'), QChar(' '));
    return shown;
}

// The numbers of a game's kept replays: where not all fit, without their
// marks, and then the newest of them after an ellipsis.
class ReplayNumbers final : public QLabel {
public:
    ReplayNumbers(QStringList labels, QStringList numbers, QWidget* parent)
        : QLabel(labels.join(QChar(' ')), parent), numbers_(std::move(numbers)) {}
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        const auto fits = [&](const QString& shown) { return fontMetrics().horizontalAdvance(shown) <= room.width(); };
        QString shown = text();
        if (!fits(shown)) shown = numbers_.join(QChar(' '));
        for (qsizetype from = 1; from < numbers_.size() && !fits(shown); ++from)
            shown = QStringLiteral("… ") + numbers_.mid(from).join(QChar(' '));
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QStringList numbers_;
};

// Oldest first: where a row's results are cut, its newest stay in sight.
class NewestInSight final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideLeft;
    }
};

// The columns that give up room, in this order, where the window is too
// narrow for all of them, and how narrow each may become; one that gives
// up all of it goes (its figures are in the chart and the replays' menu).
struct Yielding {
    BoardWindow::Column column;
    int least;
};
constexpr Yielding yielding[] = {{BoardWindow::Replays, 240}, {BoardWindow::LastResults, 120},
                                 {BoardWindow::Title, 130},   {BoardWindow::LastResults, 0},
                                 {BoardWindow::RecordSet, 0}, {BoardWindow::Replays, 150},
                                 {BoardWindow::Title, 96},    {BoardWindow::Replays, 120}};
constexpr int leastChart = 100;
}  // namespace

QRect boardPlace(QRect available, QRect bar, QSize wanted) {
    std::vector<QRect> parts;
    if (!bar.isValid() || !available.intersects(bar)) {
        parts.push_back(available);
    } else {
        parts = {QRect(QPoint(available.left(), available.top()), QPoint(available.right(), bar.top() - 1)),
                 QRect(QPoint(available.left(), bar.bottom() + 1), QPoint(available.right(), available.bottom())),
                 QRect(QPoint(available.left(), available.top()), QPoint(bar.left() - 1, available.bottom())),
                 QRect(QPoint(bar.right() + 1, available.top()), QPoint(available.right(), available.bottom()))};
    }
    const auto shown = [&](const QRect& part) {
        return QSize(std::max(std::min(part.width(), wanted.width()), 0),
                     std::max(std::min(part.height(), wanted.height()), 0));
    };
    // A part too narrow to read the table in is taken only where all are;
    // among the others, rows count for more than columns.
    const int readable = std::min(wanted.width(), 600);
    const auto worth = [&](const QRect& part) {
        const QSize size = shown(part);
        return (size.width() >= readable ? 1e12 : 0.0) + size.width() * std::pow(size.height(), 1.5);
    };
    const QRect* best = &parts.front();
    for (const QRect& part : parts)
        if (worth(part) > worth(*best)) best = &part;
    const QSize size = shown(*best);
    // Centred in its part, but against the bar where the part runs beside it.
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(best->center());
    if (bar.isValid() && best->bottom() + 1 == bar.top()) placed.moveBottom(best->bottom());
    if (bar.isValid() && best->top() == bar.bottom() + 1) placed.moveTop(best->top());
    return placed;
}

ReplayCell::ReplayCell(const BoardGame& game, const std::function<void(int entry)>& play, QWidget* parent)
    : QWidget(parent), button_(new QPushButton(qtText(localized("リプレイ")), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    const std::vector<BoardResult> kept = keptReplays(game);
    auto* menu = new QMenu(button_);
    QStringList labels, numbers;
    for (const BoardResult& result : kept) {
        labels << qtText(replayLabel(result));
        numbers << QString::number(result.number);
        QString text = qtText(localized("%1番　%2　%3"))
                           .arg(result.number)
                           .arg(shortTime(result.when), withUnit(result.value, game));
        if (result.record) text += qtText(localized(recordReplayMark));
        menu->addAction(text, this, [play, number = result.number] {
            if (play) play(number);
        });
    }
    // Opened from the keys, the newest is chosen: Enter plays it, the arrows choose another.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().back());
    });
    numbers_ = new ReplayNumbers(labels, numbers, this);
    layout->addWidget(button_);
    layout->addWidget(numbers_, 1);
    button_->setMenu(menu);
    button_->setEnabled(!kept.empty());
    button_->setAccessibleName(qtText(localized("%1のリプレイ")).arg(qtText(localized(game.title))));
    numbers_->setToolTip(kept.empty() ? QString()
                                      : qtText(localized("リプレイの番号（--replay 番号）: ")) + numbers_->text());
    numbers_->setAccessibleName(numbers_->toolTip());
}

WorldCell::WorldCell(const std::vector<WorldColumn::Run>& runs, const std::function<void(int entry)>& send,
                     QWidget* parent)
    : QWidget(parent), button_(new QPushButton(qtText(localized("世界記録へ送る")), this)), ranks_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* menu = new QMenu(button_);
    QStringList ranks;
    const WorldColumn::Run* best = nullptr;  // the best world rank of those sent
    bool unsent = false;
    for (const WorldColumn::Run& run : runs) {
        if (!run.rank) {
            unsent = true;
            menu->addAction(qtText(localized("%1番　%2 を送る")).arg(run.entry).arg(qtText(run.result)), this,
                            [send, entry = run.entry] { send(entry); });
            continue;
        }
        // Sent: listed with its rank, to read, not to send again.
        menu->addAction(qtText(localized("%1番　%2　世界%3位")).arg(run.entry).arg(qtText(run.result)).arg(*run.rank))
            ->setEnabled(false);
        ranks << qtText(localized("%1番 世界%2位")).arg(run.entry).arg(*run.rank);
        if (!best || *run.rank < *best->rank) best = &run;
    }
    // Opened from the keys, the newest is chosen, as in the replays' menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (auto at = menu->actions().rbegin(); at != menu->actions().rend(); ++at)
            if ((*at)->isEnabled()) return menu->setActiveAction(*at);
    });
    button_->setMenu(menu);
    button_->setEnabled(unsent);
    button_->setToolTip(qtText(localized("記録をリプレイの番号で選んで、世界記録のサーバーへ送ります")));
    // However many were sent, one rank beside the button: the best; the others are in the menu and the tip.
    if (best) ranks_->setText(qtText(localized("%1番 世界%2位")).arg(best->entry).arg(*best->rank));
    ranks_->setVisible(best != nullptr);
    ranks_->setToolTip(qtText(localized("ここから送った記録の世界の順位（送ったとき）: ")) +
                       ranks.join(qtText(localized("、"))));
    layout->addWidget(button_);
    layout->addWidget(ranks_, 1);
}

void WorldCell::sending() {
    button_->setEnabled(false);
    button_->setText(qtText(localized("送っています…")));
}

ResultChartView::ResultChartView(const BoardGame& game, QWidget* parent) : QWidget(parent) {
    for (std::size_t at = 0; at < game.results.size(); ++at) {
        const BoardResult& result = game.results[at];
        values_.push_back(result.value.toDouble());
        if (result.record && result.value == game.record) recordIndex_ = static_cast<int>(at);
    }
    if (!values_.empty()) {
        QStringList told;
        told << qtText(localized("%1件の結果")).arg(values_.size());
        if (recordIndex_) told << qtText(localized("%1件目が記録")).arg(*recordIndex_ + 1);
        setAccessibleName(told.join(qtText(localized("、"))));
    }
}

void ResultChartView::paintEvent(QPaintEvent*) {
    if (values_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(6, 5, -6, -5);
    const auto extremes = std::minmax_element(values_.begin(), values_.end());
    const double lowest = *extremes.first;
    const double span = *extremes.second - lowest;
    const auto pointOf = [&](std::size_t at) {
        const double x = values_.size() == 1 ? area.center().x()
                                             : area.left() + area.width() * static_cast<double>(at) /
                                                                 static_cast<double>(values_.size() - 1);
        const double y = span > 0 ? area.bottom() - area.height() * (values_[at] - lowest) / span : area.center().y();
        return QPointF(x, y);
    };
    const QColor line = palette().color(QPalette::Text);
    const QColor mark(200, 30, 30);
    if (recordIndex_) {
        const double level = pointOf(static_cast<std::size_t>(*recordIndex_)).y();
        painter.setPen(QPen(mark, 1, Qt::DashLine));
        painter.drawLine(QPointF(area.left(), level), QPointF(area.right(), level));
    }
    painter.setPen(QPen(line, 1.5));
    if (values_.size() > 1) {
        QPainterPath path(pointOf(0));
        for (std::size_t at = 1; at < values_.size(); ++at) path.lineTo(pointOf(at));
        painter.drawPath(path);
    }
    painter.setBrush(line);
    const double dot = values_.size() > 60 ? 1.0 : 2.0;
    for (std::size_t at = 0; at < values_.size(); ++at) painter.drawEllipse(pointOf(at), dot, dot);
    if (recordIndex_) {
        painter.setPen(QPen(mark, 1.5));
        painter.setBrush(mark);
        painter.drawEllipse(pointOf(static_cast<std::size_t>(*recordIndex_)), 4.0, 4.0);
    }
}

// One send on its thread: the answer is left here for the window to collect.
struct BoardWindow::Sending {
    int row = 0;
    int game = 0;
    int entry = 0;
    std::mutex mutex;
    std::optional<WorldColumn::Answer> answer;
};

BoardWindow::BoardWindow(std::function<void(int entry)> playReplay) : playReplay_(std::move(playReplay)) {
    answerTimer_.setInterval(100);
    connect(&answerTimer_, &QTimer::timeout, this, [this] { collectAnswers(); });
    frameTimer_.setInterval(100);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        fitToFrame();
        if (--frameLooksLeft_ > 0) return;
        frameTimer_.stop();
        placedFrame_.reset();
    });
    setWindowTitle(qtText(localized("ゆびさき横丁　記録ボード（Escで閉じる）")));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    notice_.setWordWrap(true);
    notice_.hide();
    layout->addWidget(&notice_);
    layout->addWidget(&table_);
    table_.setColumnCount(ColumnCount);
    table_.setHorizontalHeaderLabels({qtText(localized("ゲーム")), qtText(localized("記録")),
                                      qtText(localized("世界記録")), qtText(localized("記録の日")),
                                      qtText(localized("プレイ回数")), qtText(localized("最近の結果")),
                                      qtText(localized("リプレイ（番号）")), qtText(localized("推移（赤：記録）"))});
    table_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_.setSelectionMode(QAbstractItemView::SingleSelection);
    table_.setSelectionBehavior(QAbstractItemView::SelectRows);
    table_.setWordWrap(false);
    table_.setItemDelegateForColumn(LastResults, new NewestInSight(&table_));
    table_.horizontalHeader()->setStretchLastSection(true);
    table_.viewport()->installEventFilter(this);
    // Two lines of text high: the chart reads, the replay button fits.
    table_.verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() * 2 + 8, 36));
    resize(1000, 600);
}

// A send still on its way when the window goes finishes on its own thread; its answer is dropped.
BoardWindow::~BoardWindow() = default;

void BoardWindow::showBoard(const Board& board, std::optional<WorldColumn> world, std::optional<QRect> place) {
    fill(board, std::move(world));
    present(place);
}

void BoardWindow::fill(const Board& board, std::optional<WorldColumn> world) {
    ensurePolished();  // the fonts and style the widths are measured with, shown or not
    world_ = std::move(world);
    table_.setColumnHidden(World, !world_);
    QStringList notices;
    if (board.historyError)
        notices << qtText(localized("履歴を読めませんでした（%1）。記録だけを表示します。"))
                       .arg(qtText(*board.historyError));
    if (board.skippedLines > 0)
        notices << qtText(localized("履歴の壊れた行を%1行読み飛ばしました。")).arg(board.skippedLines);
    notice_.setText(notices.join(QStringLiteral("\n")));
    notice_.setVisible(!notices.isEmpty());

    table_.clearContents();
    table_.setRowCount(static_cast<int>(board.games.size()));
    QStringList numbers;
    for (int row = 0; row < table_.rowCount(); ++row) {
        const BoardGame& game = board.games[static_cast<std::size_t>(row)];
        numbers << QString::number(game.game);
        table_.setItem(row, Title, cell(qtText(shownTitle(game.title))));
        table_.setItem(row, Record, cell(qtText(recordWithUnit(game)), Qt::AlignRight | Qt::AlignVCenter));
        table_.setItem(row, RecordSet, cell(qtText(std::string_view(game.recordSet).substr(0, 10))));
        table_.setItem(row, Played, cell(playedText(game), Qt::AlignRight | Qt::AlignVCenter));
        table_.setItem(row, LastResults, cell(lastResultsText(game)));
        table_.setCellWidget(row, Replays, new ReplayCell(game, playReplay_));
        table_.setCellWidget(row, Chart, new ResultChartView(game));
        if (world_) worldCell(row, game.game);
    }
    table_.setVerticalHeaderLabels(numbers);
    table_.resizeColumnsToContents();
    contentWidths_.clear();
    for (int column = 0; column < ColumnCount; ++column) contentWidths_.push_back(table_.columnWidth(column));
    table_.horizontalHeader()->setStretchLastSection(true);
}

void BoardWindow::present(std::optional<QRect> place) {
    if (place) {
        // The frame goes where it was placed; the window inside it, by the
        // bars' frame until the window manager has told this one's (a window
        // that can be resized may wear a thicker one).
        placedFrame_ = *place;
        setGeometry(place->marginsRemoved(expectedFrameMargins()));
    }
    fitColumns();
    show();
    raise();
    activateWindow();
    // The window manager frames it a moment later (on a loaded machine,
    // seconds), and may frame it again (thicker, once it sees the window
    // can be resized): fitted each time.
    if (placedFrame_) {
        frameLooksLeft_ = 50;
        frameTimer_.start();
    }
}

void BoardWindow::selectGame(int game) {
    if (game < 1 || game > table_.rowCount()) return;
    table_.selectRow(game - 1);
    table_.scrollTo(table_.model()->index(game - 1, Title));
}

QSize BoardWindow::wantedSize() const {
    int width = table_.verticalHeader()->sizeHint().width() + 2 * table_.frameWidth() +
                table_.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ColumnCount; ++column)
        if (!table_.isColumnHidden(column))
            width += column == Chart          ? 2 * leastChart
                     : contentWidths_.empty() ? table_.columnWidth(column)
                                              : contentWidths_[static_cast<std::size_t>(column)];
    int height = table_.horizontalHeader()->sizeHint().height() + 2 * table_.frameWidth() +
                 table_.rowCount() * table_.verticalHeader()->defaultSectionSize();
    if (!notice_.isHidden()) height += notice_.sizeHint().height() + layout()->spacing();
    const QMargins around = layout()->contentsMargins();
    return QSize(width + around.left() + around.right(), height + around.top() + around.bottom())
        .grownBy(expectedFrameMargins());
}

void BoardWindow::fitToFrame() {
    if (!placedFrame_ || !isVisible()) return;
    const QMargins frame = frameMarginsOf(frameGeometry(), geometry());
    if (frame.isNull()) return;  // not framed yet
    const QRect wanted = placedFrame_->marginsRemoved(frame);
    if (wanted != geometry()) setGeometry(wanted);
}

bool BoardWindow::eventFilter(QObject* watched, QEvent* event) {
    // The table's room is known once its viewport has its new size.
    if (watched == table_.viewport() && event->type() == QEvent::Resize) fitColumns();
    return QWidget::eventFilter(watched, event);
}

void BoardWindow::fitColumns() {
    // Hiding a column resizes the viewport, which asks for a fit again: once this one is done.
    if (fitting_) {
        fitAgain_ = true;
        return;
    }
    fitting_ = true;
    for (int round = 0; round < 3; ++round) {
        fitAgain_ = false;
        fitColumnsOnce();
        if (!fitAgain_) break;
    }
    fitting_ = false;
}

void BoardWindow::fitColumnsOnce() {
    if (contentWidths_.size() != static_cast<std::size_t>(ColumnCount)) return;
    for (const int column : fitHidden_) table_.setColumnHidden(column, false);
    fitHidden_.clear();
    int used = leastChart;
    for (int column = 0; column < Chart; ++column) {
        const int wanted = contentWidths_[static_cast<std::size_t>(column)];
        table_.setColumnWidth(column, wanted);
        if (!table_.isColumnHidden(column)) used += wanted;
    }
    // Too narrow for every column whole: the long texts give way first, the chart keeps some room.
    int excess = used - table_.viewport()->width();
    for (const Yielding& give : yielding) {
        if (excess <= 0) break;
        if (table_.isColumnHidden(give.column)) continue;
        const int width = table_.columnWidth(give.column);
        if (give.least == 0) {
            table_.setColumnHidden(give.column, true);
            fitHidden_.push_back(give.column);
            excess -= width;
            continue;
        }
        const int narrower = std::max(width - excess, std::min(give.least, width));
        excess -= width - narrower;
        table_.setColumnWidth(give.column, narrower);
    }
}

void BoardWindow::worldCell(int row, int game) {
    const auto found = world_->games.find(game);
    if (found == world_->games.end() || found->second.empty()) {
        table_.removeCellWidget(row, World);
        return;
    }
    table_.setCellWidget(row, World,
                         new WorldCell(found->second, [this, row, game](int entry) { send(row, game, entry); }));
}

void BoardWindow::send(int row, int game, int entry) {
    if (!world_ || !world_->send) return;
    if (WorldCell* cell = world(row)) cell->sending();
    auto sending = std::make_shared<Sending>();
    sending->row = row;
    sending->game = game;
    sending->entry = entry;
    sending_.push_back(sending);
    // The exchange has a timeout of its own; the window never waits for it.
    std::thread([sending, send = world_->send] {
        WorldColumn::Answer answer = send(sending->entry);
        std::lock_guard lock(sending->mutex);
        sending->answer = std::move(answer);
    }).detach();
    answerTimer_.start();
}

void BoardWindow::collectAnswers() {
    std::erase_if(sending_, [this](const std::shared_ptr<Sending>& sending) {
        std::optional<WorldColumn::Answer> answer;
        {
            std::lock_guard lock(sending->mutex);
            answer = sending->answer;
        }
        if (!answer) return false;
        notice_.setText(qtText(answer->message));
        notice_.show();
        if (world_ && answer->onBoard && answer->rank > 0)
            for (WorldColumn::Run& run : world_->games[sending->game])
                if (run.entry == sending->entry) run.rank = answer->rank;
        if (world_) worldCell(sending->row, sending->game);  // anew: sent, or to send again
        return true;
    });
    if (sending_.empty()) answerTimer_.stop();
    // A rank takes more room than the button did.
    table_.resizeColumnToContents(World);
    if (contentWidths_.size() == static_cast<std::size_t>(ColumnCount))
        contentWidths_[World] = table_.columnWidth(World);
    fitColumns();
}

void BoardWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter on a game opens its replays, to be chosen with the arrows.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int row = table_.currentRow();
        if (ReplayCell* cell = row >= 0 ? replays(row) : nullptr; cell && cell->button().isEnabled()) {
            cell->button().showMenu();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace yubisaki::desktop
