// board_window.h: the records board as a window of its own: a table of the 33 games with a chart of each one's results.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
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

// The world board's column, when a server is set: each game's best run that
// can be proven, by its history entry, as sent (its world rank) or to send.
struct WorldColumn {
    struct Standing {
        int entry = 0;
        std::optional<int> rank;  // sent from here, with this rank
        std::string result;       // what it reached, with its unit
    };
    std::map<int, Standing> games;  // by game
    struct Answer {
        bool onBoard = false;
        int rank = 0;
        std::string message;  // for the player
    };
    // Sends an entry; called on a thread of its own, never the window's.
    std::function<Answer(int entry)> send;
};

// Opened over the menu; it shows what it is given and changes nothing, but
// for sending a record to the world board at the player's own click.
class BoardWindow final : public QWidget {
public:
    BoardWindow();
    ~BoardWindow() override;
    // Fills the table and brings the window up.
    void showBoard(const Board& board, std::optional<WorldColumn> world = std::nullopt);
    QTableWidget& table() { return table_; }
    QLabel& notice() { return notice_; }

    enum Column { Title, Record, World, RecordSet, Played, LastResults, Chart, ColumnCount };

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Sending;
    void worldCell(int row, const WorldColumn::Standing& standing);
    void send(int row, int entry);
    void collectAnswers();

    QLabel notice_;
    QTableWidget table_;
    std::optional<WorldColumn> world_;
    std::vector<std::shared_ptr<Sending>> sending_;  // answers awaited, looked at by answerTimer_
    QTimer answerTimer_;
};

}  // namespace yubisaki::desktop
