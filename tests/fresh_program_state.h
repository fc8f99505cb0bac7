#pragma once

/**
 * Puts back everything a test can change, as the test program had it at its start: every
 * program-wide value, hook and registration (ResetProgramState), the current folder, and the
 * file dialog and chooser answers not given.
 */
void ResetForNextTest();

/**
 * Makes every test start from ResetForNextTest() and close the windows it left when it ends,
 * so that what one test did never reaches the next and a test program runs whole as well as
 * one test at a time. Call once, after InitGoogleTest and from the folder the run starts in.
 */
void InstallFreshProgramState();
