#pragma once

#include <cstdint>

// The move rules judge the local player's drops against the globals of
// game/Board.h and change nothing. The side to move is the one whose player
// has the turn; occupancy is read from the squares pieces rest on, so a piece
// being dragged still holds the square it was picked up from.

// A piece of the opposing force, in play, rests on the square.
bool OpponentAt(int32_t Row, int32_t Col);
// The square is on the board and no piece in play rests on it.
bool SquareFree(int32_t Row, int32_t Col);
// The index in the opposing force of the piece in play between the two
// squares, or 0 when there is none or the move is not two squares diagonally.
int JumpedPiece(int32_t FromRow, int32_t FromCol, int32_t ToRow, int32_t ToCol);
// A piece standing on the square, with the given rights, could jump again.
bool FurtherJumpOpen(int32_t Row, int32_t Col, bool IsKing);
// Whether the drop is legal; on a legal jump CapturedIndex names the piece
// taken and FurtherJump says whether the sequence must go on. Both are 0/false
// for an illegal move and for a step.
bool CheckMove(int32_t FromRow, int32_t FromCol, int32_t ToRow, int32_t ToCol, bool IsKing,
               int& CapturedIndex, bool& FurtherJump);
// Whether a move received from the peer is one the rules let the side to move
// make, judged as its own drop would be: a piece of the mover's force in play
// rests on the from square, CheckMove accepts the move for that piece, the
// captured number is the piece the jump takes (0 for a step), and while a jump
// sequence is under way (ChainRow not negative) only the piece on the chain
// square moves. A copy that follows the rules never sends a move that fails.
bool CheckReceivedMove(int32_t FromRow, int32_t FromCol, int32_t ToRow, int32_t ToCol,
                       int Captured);
