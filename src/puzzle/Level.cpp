/*
 * Reads one block of a level file and, if it can be played, builds and runs it. The constructor
 * and skim take the same reading phases in the same order (size, rows, key, ends), each using up
 * its part of the text, so the reader stands at the next block afterwards. Only then does build
 * create the squares, templates and block of matter. In play, place moves matter from a piece into
 * the squares, and isSolved searches for a way over the occupied ones. Squares, templates and
 * matter grid are held by plain pointers that the destructor deletes.
 */
#include "puzzle/Level.h"

#include "anim/Parallel.h"
#include "math/GridCell.h"
#include "puzzle/Footprint.h"
#include "puzzle/LevelKey.h"
#include "puzzle/LevelReader.h"
#include "puzzle/LevelWriter.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"
#include "puzzle/Square.h"

#include <string>

namespace {

std::string levelName(const LevelReader& reader)
{
    return "level " + std::to_string(reader.level);
}

} // namespace

// outcome starts as broken, so a plain return after a failed phase leaves it right; only hasEnds
// changes it, to skipped, before it returns false. A level left unbuilt has 0 columns and rows, no
// squares and null pointers.
Level::Level(LevelReader& reader, Vec3 mazeSize, Vec3 mazeCentre)
{
    blockNumber = reader.level;
    int width = 0;
    int height = 0;
    if (!readSize(reader, width, height))
        return;
    // Parsed whole before anything is built, so a level that cannot be played costs nothing.
    std::vector<signed char> kinds(static_cast<std::size_t>(width) * height, maze::closed);
    if (!readRows(reader, width, height, kinds))
        return;
    // Taken before the ends are checked, so a level that is then skipped has a key too.
    key = LevelKey::of(width, height, kinds);
    if (!hasEnds(reader))
        return;
    build(width, height, kinds, mazeSize, mazeCentre);
    outcome = Outcome::built;
}

// Runs the phases on a local Level that never reaches build, so its destructor finds no squares
// and only null pointers. line and key are set whatever the outcome; after a broken block the key
// is still 0.
Level::Outcome Level::skim(LevelReader& reader, int& line, std::uint64_t& key)
{
    Level level;
    level.blockNumber = reader.level;
    int width = 0;
    int height = 0;
    if (level.readSize(reader, width, height)) {
        std::vector<signed char> kinds(static_cast<std::size_t>(width) * height, maze::closed);
        if (level.readRows(reader, width, height, kinds)) {
            level.key = LevelKey::of(width, height, kinds);
            if (level.hasEnds(reader))
                level.outcome = Outcome::built;
        }
    }
    line = level.blockLine;
    key = level.key;
    return level.outcome;
}

bool Level::readSize(LevelReader& reader, int& width, int& height)
{
    const std::string name = levelName(reader);
    if (reader.atEnd()) {
        reader.stop("the file ends before level " + std::to_string(reader.level) + " of " +
                    std::to_string(reader.levelCount));
        return false;
    }
    // atEnd has just skipped the white space, so this is the line of the columns value itself and
    // not the end of the line before it.
    blockLine = reader.line();
    if (!reader.readInt(width)) {
        reader.stop(name + ": cannot read the number of columns");
        return false;
    }
    // readInt saturates, so a number too long for an int arrives as INT_MAX or INT_MIN and is
    // refused here instead of wrapping into the range. The limit also bounds the vector of kinds
    // to 256 x 256 entries.
    if (width < 1 || width > largestSide) {
        reader.stop(name + ": " + std::to_string(width) + " columns; a level has 1 to " +
                    std::to_string(largestSide));
        return false;
    }
    if (reader.atEnd()) {
        reader.stop(name + ": the file ends before the number of rows");
        return false;
    }
    if (!reader.readInt(height)) {
        reader.stop(name + ": cannot read the number of rows");
        return false;
    }
    if (height < 1 || height > largestSide) {
        reader.stop(name + ": " + std::to_string(height) + " rows; a level has 1 to " +
                    std::to_string(largestSide));
        return false;
    }
    // Rows are read line by line, so the rest of this line has to go first, or it would be taken
    // for row 1. Its result is ignored: if the file ends here, readRows says so at its first row.
    std::string line;
    reader.readLine(line, 0); // whatever follows the rows value
    return true;
}

bool Level::readRows(LevelReader& reader, int width, int height, std::vector<signed char>& kinds)
{
    const std::string name = levelName(reader);
    std::string line;
    // One framing character before the cells and at least one after them.
    const std::size_t needed = static_cast<std::size_t>(width) + 2;
    for (int r = 0; r < height; ++r) {
        // Taken before the read, which moves the reader on to the next line.
        const int rowLine = reader.line();
        if (!reader.readLine(line, needed)) {
            reader.stop(name + ", row " + std::to_string(r + 1) + ": the file ends before this row (" +
                        std::to_string(height) + " rows expected)");
            return false;
        }
        // The full length of the line, while line itself holds at most needed characters. The loop
        // below stays inside both: i is at most width, which is needed - 2.
        const std::size_t length = reader.lineLength();
        if (length < needed)
            reader.report(rowLine, name + ", row " + std::to_string(r + 1) + ": " + std::to_string(length) +
                                       " characters, a row of " + std::to_string(width) +
                                       " cells needs at least " + std::to_string(needed));
        // Character 0 frames the row; a short row leaves its last cells closed.
        for (int i = 1; i <= width && static_cast<std::size_t>(i) + 1 < length; ++i) {
            // With 3 columns a full row has 5 characters and the cells are characters 1 to 3. A
            // row of 4 characters gives i = 1 and 2 only, as its last character still counts as
            // framing, and the third cell keeps the closed it was filled with.
            const int kind = LevelWriter::kindOf(line[i]);
            // Column by column: with height 4, character 3 of row 1 is column 2 and goes to 2 * 4
            // + 1 = 9. LevelKey::of and build read the vector in the same order.
            kinds[static_cast<std::size_t>(i - 1) * height + r] = static_cast<signed char>(kind);
            if (kind == maze::start)
                startCell = Vec2{static_cast<float>(i - 1), static_cast<float>(r)};
            else if (kind == maze::end)
                endCell = Vec2{static_cast<float>(i - 1), static_cast<float>(r)};
        }
    }
    return true;
}

// A cell still at -1 was never found by readRows. This is a report and not a stop, because the
// block has been read to its end and the reader can go on with the next one.
bool Level::hasEnds(LevelReader& reader)
{
    const bool hasStart = startCell.x >= 0;
    const bool hasEnd = endCell.x >= 0;
    if (hasStart && hasEnd)
        return true;
    const std::string missing = !hasStart && !hasEnd ? "no start square (S) and no end square (E)"
                                : !hasStart          ? "no start square (S)"
                                                     : "no end square (E)";
    reader.report(blockLine, levelName(reader) + ": " + missing + "; the level is left out");
    outcome = Outcome::skipped;
    return false;
}

void Level::build(int width, int height, const std::vector<signed char>& kinds, Vec3 mazeSize, Vec3 mazeCentre)
{
    columns = width;
    rows = height;
    squares.assign(columns, std::vector<Square*>(rows, nullptr));
    const float w = mazeSize.x / columns;
    const float h = mazeSize.y / rows;
    const Vec3 cellScale{w, h, 1};
    // left and top are the centre of the top-left square, half a cell in from the edge of the
    // area. With an area 8 wide around 0 and 4 columns, w is 2 and left is -4 + 1 = -3, so the
    // columns stand at -3, -1, 1 and 3.
    const float left = mazeCentre.x - mazeSize.x * 0.5f + w * 0.5f;
    const float top = mazeCentre.y + mazeSize.y * 0.5f - h * 0.5f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            squares[c][r] = new Square(kinds[static_cast<std::size_t>(c) * rows + r], cellScale,
                                       Vec3{left + c * w, top - r * h, 0});

    cellSize = mazeSize.x / columns;
    // Row 0 is at the top, so the bottom-left square is in the last row. It exists because
    // readSize lets through no level without a column and a row.
    const Vec3 corner = squares[0][rows - 1]->position;
    origin = Vec3{corner.x - cellSize * 0.5f, corner.y - cellSize * 0.5f, corner.z};
    // Has to come after cellSize is set, since the shapes are made with it.
    buildTemplates();
    matterGrid = new MatterGrid(playLayout::blockColumns, playLayout::blockRows, cellSize,
                                Vec3{mazeCentre.x, mazeCentre.y - playLayout::blockDrop(rows * cellSize), mazeCentre.z});
}

Level::~Level()
{
    for (auto& column : squares)
        for (Square* square : column)
            delete square;
    for (Shape*& shape : templates) {
        delete shape;
        shape = nullptr;
    }
    squares.clear();
    delete matterGrid;
}

// Each slot is deleted before it is filled again, so a further call replaces the templates without
// leaking the old ones. On the first call the slots are null and the delete does nothing.
void Level::buildTemplates()
{
    for (int n = 0; n < ShapeTable::count; ++n) {
        const ShapeTable::Entry& entry = ShapeTable::entries[n];
        delete templates[n];
        Shape* shape = new Shape(entry.columns, entry.rows, cellSize, 0, true);
        shape->setTexture(entry.picture);
        for (const auto& cell : entry.cells)
            shape->setCell(new Matter(), cell[0], cell[1]);
        templates[n] = shape;
    }
}

Vec2 Level::cellAt(const Vec3& point) const
{
    return gridCellAt(point, origin, cellSize, rows);
}

void Level::draw()
{
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            squares[c][r]->draw();
    if (matterGrid)
        matterGrid->draw();
}

void Level::update(float dt)
{
    if (matterGrid)
        matterGrid->update(dt);
    // squares holds columns lists of rows squares each, so this is column 0 up, row 0 down.
    for (const auto& column : squares)
        for (Square* square : column)
            if (Matter* matter = square->occupant)
                matter->animation->advance(dt);
}

// Counts a maze square whether or not it is filled, but a place in the block or a template only
// where it holds matter: a null pointer adds 0, any other 1. Matter lying in the maze is not
// added. LevelSet sums this over its levels to keep within its limit.
long long Level::cellCount() const
{
    long long cells = static_cast<long long>(columns) * rows;
    auto matterIn = [&](const std::vector<std::vector<Matter*>>& grid) {
        for (const auto& column : grid)
            for (const Matter* matter : column)
                cells += matter != nullptr;
    };
    if (matterGrid)
        matterIn(matterGrid->cells);
    for (const Shape* shape : templates)
        if (shape)
            matterIn(shape->cells);
    return cells;
}

// Works in three passes: find the square under each filled cell, check the walls, move the matter.
// A false can only come from the first two, which change nothing, so a refused piece and the maze
// are as before. A piece without filled cells is laid trivially and returns true.
bool Level::place(Shape& piece)
{
    // The square under every cell first; nothing moves until all of them may take it.
    Footprint footprint;
    for (int c = 0; c < piece.columns; ++c) {
        for (int r = 0; r < piece.rows; ++r) {
            if (!piece.cells[c][r])
                continue;
            const Vec2 cell = cellAt(piece.cellPosition(c, r));
            const int mc = static_cast<int>(cell.x);
            const int mr = static_cast<int>(cell.y);
            // cellAt does not clamp, so the range tests must stand before squares is indexed. The
            // footprint is asked last and so gets only free squares inside the maze.
            if (mc < 0 || mc >= columns || mr < 0 || mr >= rows || squares[mc][mr]->occupant ||
                !footprint.add(c, r, mc, mr))
                return false;
        }
    }

    // No wall between two covered squares, whichever of the two records it.
    for (const Footprint::Cell& at : footprint.cells) {
        // Only walls inside the piece matter: a wall towards a square the piece does not cover is
        // no obstacle to laying it.
        const int walls = maze::wallsThatStopPlacing(squares[at.gridColumn][at.gridRow]->kind);
        for (const maze::Step& step : maze::neighbours)
            if ((walls & step.wall) && footprint.covers(at.gridColumn + step.columns, at.gridRow + step.rows))
                return false;
    }

    for (const Footprint::Cell& at : footprint.cells) {
        // The matter passes from the piece to the square.
        squares[at.gridColumn][at.gridRow]->setOccupant(piece.cells[at.shapeColumn][at.shapeRow]);
        // Without this the piece and the square would both point at the same matter.
        piece.setCell(nullptr, at.shapeColumn, at.shapeRow);
    }
    return true;
}

// Starts from a fresh visited list, as findPath only ever sets marks. On a level that was not
// built, findPath's range test fails at once and the answer is false.
bool Level::isSolved() const
{
    std::vector<char> visited(static_cast<std::size_t>(columns) * rows, 0);
    return findPath(static_cast<int>(startCell.x), static_cast<int>(startCell.y), visited);
}

// Walks over occupied squares from the given one. Marks stay set when the search backs out of a
// square: whether the end can be reached from there does not depend on how the search came to it.
// So a square is pushed at most once, and the stack holds at most columns * rows frames.
bool Level::findPath(int column, int row, std::vector<char>& visited) const
{
    if (column < 0 || column >= columns || row < 0 || row >= rows ||
        visited.size() != static_cast<std::size_t>(columns) * rows)
        return false;

    // One frame per square entered, as a recursion would keep them: the square and the next of
    // its neighbours to try, in the order maze::neighbours gives.
    struct Frame {
        int column;
        int row;
        int nextTry;
    };
    std::vector<Frame> stack;
    auto enter = [&](int c, int r) {
        // Marks and tests the square; true when it is the end. Pushes it when the search goes on from it.
        visited[static_cast<std::size_t>(c) * rows + r] = 1;
        // Comes before the test for the end, so an end square without matter does not complete the
        // path. The square stays marked, which saves testing it again from another side.
        if (!squares[c][r]->occupant)
            return false;
        if (c == endCell.x && r == endCell.y)
            return true;
        stack.push_back(Frame{c, r, 0});
        return false;
    };
    auto isOpen = [&](int c, int r) {
        return c >= 0 && c < columns && r >= 0 && r < rows && !visited[static_cast<std::size_t>(c) * rows + r];
    };

    if (enter(column, row))
        return true;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const int c = frame.column;
        const int r = frame.row;
        // A closed square stops the path on every side.
        const int walls = maze::wallsThatStopThePath(squares[c][r]->kind);
        int nc = -1;
        int nr = -1;
        // nextTry is advanced in the frame itself, so when the search comes back to this square it
        // goes on with the next neighbour. Only the walls of the square being left are asked here.
        // nc doubles as the sign that a neighbour was found, since a real column is never
        // negative.
        while (frame.nextTry < maze::neighbourCount && nc < 0) {
            const maze::Step& step = maze::neighbours[frame.nextTry++];
            if (!(walls & step.wall) && isOpen(c + step.columns, r + step.rows)) {
                nc = c + step.columns;
                nr = r + step.rows;
            }
        }
        // All neighbours have been tried, so the search goes back to the square it came from. Once
        // the first frame is popped too, there is no path.
        if (nc < 0) {
            stack.pop_back();
            continue;
        }
        // frame may dangle once enter pushes; it is not used again in this pass.
        if (enter(nc, nr))
            return true;
    }
    return false;
}

void Level::reset()
{
    // Read before the delete, as the new grid has to stand where the old one stood.
    const Vec3 centre = matterGrid ? matterGrid->position : Vec3{};
    delete matterGrid;
    matterGrid = new MatterGrid(playLayout::blockColumns, playLayout::blockRows, cellSize, centre);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            squares[c][r]->setOccupant(nullptr); // deletes the matter that was there
}
