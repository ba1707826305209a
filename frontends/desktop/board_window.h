// board_window.h: the records board as a window of its own: a table of the 33 games with a chart of each one's results.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include "shell/board.h"

namespace yubisaki::desktop {

// Every result of a game over time as a line, the result that holds the
// record marked and its level drawn across.
class ResultChartView final : public QWidget {
public:
    explicit ResultChartView(const BoardGame& game, QWidget* parent = nullptr);
    const std::vector<double>& values() const { return values_; }
    std::optional<int> recordIndex() const { return recordIndex_; }
    QSize sizeHint() const override { return {240, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    std::optional<int> recordIndex_;  // the result that set the record the records hold
};

// The world board's column, when a server is set: each game's kept runs
// that can be proven, by their history entries, as sent (their world rank)
// or to send.
struct WorldColumn {
    struct Run {
        int entry = 0;
        std::optional<int> rank;  // sent from here, with this rank
        std::string result;       // what it reached, with its unit
    };
    std::map<int, std::vector<Run>> games;  // by game, in the history's order
    struct Answer {
        bool onBoard = false;
        int rank = 0;
        std::string message;  // for the player
    };
    // Sends an entry; called on a thread of its own, never the window's.
    std::function<Answer(int entry)> send;
};

// Where the board opens: in a part of the screen's `available` area beside
// the menu bar's `bar` frame (above, below, left or right of it), never
// over the bar: the one that shows most of the `wanted` frame size, rows
// before columns, of those wide enough to read it in; the frame it takes,
// as large as wanted where the part allows.
QRect boardPlace(QRect available, QRect bar, QSize wanted);

// One game's kept replays: a button whose menu plays any of them, and their numbers.
class ReplayCell final : public QWidget {
public:
    ReplayCell(const BoardGame& game, const std::function<void(int entry)>& play, QWidget* parent = nullptr);
    QPushButton& button() { return *button_; }
    QLabel& numbers() { return *numbers_; }

private:
    QPushButton* button_;
    QLabel* numbers_;
};

// One game's runs that a world board can prove: a button whose menu sends
// any not sent yet, each by its kept replay's number, and the world ranks
// of those that were.
class WorldCell final : public QWidget {
public:
    WorldCell(const std::vector<WorldColumn::Run>& runs, const std::function<void(int entry)>& send,
              QWidget* parent = nullptr);
    QPushButton& button() { return *button_; }
    QLabel& ranks() { return *ranks_; }
    void sending();

private:
    QPushButton* button_;
    QLabel* ranks_;
};

// Opened over the menu; it shows what it is given and changes nothing, but
// for sending a record to the world board or playing a kept game back at
// the player's own click.
class BoardWindow final : public QWidget {
public:
    // `playReplay` plays a kept game by its history number.
    explicit BoardWindow(std::function<void(int entry)> playReplay = {});
    ~BoardWindow() override;
    // Fills the table and brings the window up where `place` says (a frame
    // on the screen), or where it was.
    void showBoard(const Board& board, std::optional<WorldColumn> world = std::nullopt,
                   std::optional<QRect> place = std::nullopt);
    // The two halves of showBoard: the table filled (so wantedSize can be
    // asked before the window is ever shown), then the window brought up.
    void fill(const Board& board, std::optional<WorldColumn> world = std::nullopt);
    void present(std::optional<QRect> place = std::nullopt);
    // Chooses the row of a game (1 to 33), as the menu's position does.
    void selectGame(int game);
    QTableWidget& table() { return table_; }
    QLabel& notice() { return notice_; }
    ReplayCell* replays(int row) { return dynamic_cast<ReplayCell*>(table_.cellWidget(row, Replays)); }
    WorldCell* world(int row) { return dynamic_cast<WorldCell*>(table_.cellWidget(row, World)); }
    // The frame size that shows the whole table, as far as the window's screen allows.
    QSize wantedSize() const;

    enum Column { Title, Record, World, RecordSet, Played, LastResults, Replays, Chart, ColumnCount };

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Sending;
    void fitColumns();
    void fitToFrame();
    void fitColumnsOnce();
    void worldCell(int row, int game);
    void send(int row, int game, int entry);
    void collectAnswers();

    std::function<void(int entry)> playReplay_;
    QLabel notice_;
    QTableWidget table_;
    std::vector<int> contentWidths_;    // each column's, as its contents ask
    std::vector<int> fitHidden_;        // the columns a narrow window left out
    std::optional<QRect> placedFrame_;  // where the frame was put, until the window manager has framed it
    QTimer frameTimer_;                 // looks for the window manager's frame while placedFrame_ holds
    int frameLooksLeft_ = 0;
    bool fitting_ = false;
    bool fitAgain_ = false;
    std::optional<WorldColumn> world_;
    std::vector<std::shared_ptr<Sending>> sending_;  // answers awaited, looked at by answerTimer_
    QTimer answerTimer_;
};

}  // namespace yubisaki::desktop
