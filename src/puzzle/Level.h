#pragma once

#include "math/Vec2.h"
#include "math/Vec3.h"

#include <cstdint>
#include <vector>

class LevelReader;
class MatterGrid;
class Shape;
class Square;

// One puzzle: a maze of squares in the set's maze area, its start and end cells, the seven
// template shapes and the block of matter below the maze.
class Level {
public:
    // Parses one level block from the reader and builds the level. mazeSize and mazeCentre are the
    // set's maze area in world units. The reader's level is the block's number in the file.
    Level(LevelReader& reader, Vec3 mazeSize, Vec3 mazeCentre);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // The maze cell (column, row) containing the point; not clamped (outside means off the maze).
    Vec2 cellAt(const Vec3& point) const;

    void draw();
    void update(float dt); // dt in seconds

    // Lays the piece's matter into the maze, all or nothing. True when laid; the piece is then empty.
    bool place(Shape& piece);
    // True when the filled squares join the start to the end without leaving a cell through a wall.
    bool isSolved() const;
    // A fresh full block at the old place and an empty maze; the templates keep their turns.
    void reset();
    // Creates the seven templates from the shape table (slot n at templates[n - 1]).
    void buildTemplates();
    // Maze squares and the matter cells of the block and the templates: what the level costs to hold.
    long long cellCount() const;
    // The depth-first search of isSolved from the square (column, row), without recursion.
    // visited is indexed column * rows + row, columns * rows entries; it is marked as the search goes.
    bool findPath(int column, int row, std::vector<char>& visited) const;

    // How reading the block went. built: a playable level. skipped: read whole, but with no start
    // or no end it could never be solved, so nothing was built. broken: the block could not be
    // read and reading must stop. Only a built level has squares; the others are 0 x 0.
    enum class Outcome { built, skipped, broken };
    Outcome outcome = Outcome::broken;

    // Reads one block as the constructor does, with the same complaints, and builds nothing: what
    // the constructor's outcome would be, the block's line and its key. For a reader that only
    // needs to know where the playable levels stand and which they are.
    static Outcome skim(LevelReader& reader, int& blockLine, std::uint64_t& key);

    // Largest number of columns, and of rows, a level file may ask for.
    static constexpr int largestSide = 256;

    // Where the level's block stands in the file: its number among the blocks, counted from 1
    // (levels left out count too), and the line of its columns value.
    int blockNumber = 0;
    int blockLine = 0;
    // What the level is, whatever its place in the file (LevelKey); 0 until its rows are read.
    std::uint64_t key = 0;

    int columns = 0;
    int rows = 0;
    float cellSize = 0; // world units, area width / columns
    Vec3 origin;        // bottom-left corner of the maze, world units
    Vec2 startCell{-1, -1};
    Vec2 endCell{-1, -1};
    // [column][row], row 0 at the top. Owned; every entry holds a square once built.
    std::vector<std::vector<Square*>> squares;
    // Owned. Template n (shape button n) is templates[n - 1].
    Shape* templates[7] = {};
    MatterGrid* matterGrid = nullptr; // owned

private:
    Level() = default; // for skim: the block's phases without a level to build
    // The block's phases; each false one has told the reader why and left the level unbuilt.
    bool readSize(LevelReader& reader, int& width, int& height);
    // kinds is indexed column * height + row; the start and end cells are found on the way.
    bool readRows(LevelReader& reader, int width, int height, std::vector<signed char>& kinds);
    bool hasEnds(LevelReader& reader);
    void build(int width, int height, const std::vector<signed char>& kinds, Vec3 mazeSize, Vec3 mazeCentre);
};
