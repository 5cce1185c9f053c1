// The code an upload route's refusal carries beside its message ({"error": {"message",
// "code"}}), so that the game tells the player the cause in their language: a status alone
// serves more than one cause (429 is a full quota or too many uploads at once, 413 a file too
// large or a full quota, 503 a busy service or checks that cannot run). A route names the
// code where it knows the cause; a body reader's refusal gets the one of its status.
const codeOfStatus = {
  408: 'too_slow',
  409: 'in_progress',
  413: 'too_large',
  415: 'not_accepted',
  429: 'too_many',
  503: 'busy',
};

// refuse(res, status, message, code): answers with the code given, else the status's.
function refuseWithCode(res, status, message, code) {
  const error = { message };
  const named = code || codeOfStatus[status];
  if (named) error.code = named;
  return res.status(status).json({ error });
}

module.exports = { codeOfStatus, refuseWithCode };
