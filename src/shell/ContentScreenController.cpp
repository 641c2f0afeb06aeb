/*
 * Defines the screen base's virtual destructor, so deleting through the base reaches the subclass.
 */
#include "shell/ContentScreenController.h"

ContentScreenController::~ContentScreenController() = default;
