// What every Compare fixture chat does once its own send handler has a message: keep it, and
// write an answer a little at a time, as a streaming reply does.
window.sent = [];
function received(text) {
  sent.push(text);
  const answer = document.createElement('p');
  document.getElementById('answers').appendChild(answer);
  let written = 0;
  const timer = setInterval(() => {
    answer.textContent += 'A part of the answer, written a little at a time. ';
    if (++written === 12)
      clearInterval(timer);
  }, 120);
}
