#include "app/unit/Player.h"

std::string Player::sessionKey;

void Player::initSocket() {}
void Player::initPlayer(const engine::Json&) {}
void Player::createPlayer(const engine::Json&) {}
void Player::loadPlayer(const engine::Json&) {}
void Player::enterGame() {}
